# The sections of every Windows binary we link start on a page in the file,
# as they do in memory. Wine maps such a section straight from the file and
# reads any other into memory whole, at every start (the launcher's 600 KB
# cost a start under Wine about 0.7 ms of 78); Windows maps an image through
# its section object whatever the alignment. It costs each binary a few KiB
# of padding. Figures: bench/README.md.
if(WIN32 AND MINGW)
    add_link_options(-Wl,--file-alignment=4096)
endif()
