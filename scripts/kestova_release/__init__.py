"""The release's own tools: what the package holds (manifest), how its files
are written (windows_text, sums, make_zip, stage_symbols, sign) and checked
(check_package with pe_checks, kit_check, fragment_check), and the timestamp
step. Each tool runs as `python3 -m kestova_release.NAME` with this folder's
parent (scripts/) on PYTHONPATH; the PE tools with /usr/bin/python3, which has
Debian's python3-pefile."""
