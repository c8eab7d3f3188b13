# The one Wine set-up of the Windows tests and the release checks, sourced
# by scripts/wine-run.sh, scripts/test-all.sh and each check that starts a
# Windows program:   . "$(dirname "$0")/wine-setup.sh"
#
#   kl_wine_loader ARCH          the loader of ARCH (win32, win64): Debian's
#                                /usr/lib/wine/wine or wine64, else `wine`.
#                                KESTOVA_WINE32 / KESTOVA_WINE64 name another
#                                (one that does not start stands for a machine
#                                where that Wine cannot run)
#   kl_wine_can_run ARCH         status 0 when that loader starts here
#   kl_wine_environment PREFIX ARCH [HOME]
#                                exports what every start needs: the prefix
#                                and its word size, quiet diagnostics, no
#                                Mono or Gecko, a Japanese locale (so the
#                                ANSI code page is 932), and a home of the
#                                prefix's own (PREFIX-home unless HOME is
#                                given): a new prefix links its Documents
#                                and Desktop folders to $HOME, and Wine writes
#                                menu and file-type entries there, so this
#                                keeps the tests' log folders and those
#                                entries out of the user's home, and prefixes
#                                of other builds from sharing one log folder
#   kl_wine_end PREFIX           ends the prefix's server, with its session's
#                                programs, and waits for it
#   kl_expect_start STATUS (--is|--holds) REPORT COMMAND...
#                                a start of the launcher with a component
#                                beside it that reports what Run got into
#                                the file KESTOVA_APPRUN_OUTPUT names: the
#                                start must end with STATUS within two
#                                minutes, and the report (CR LF read as LF)
#                                must be REPORT, or hold it; otherwise it says
#                                what came and returns 1
#   kl_expect_log_modules TRACE FOLDER BIN VERSION
#                                the trace TRACE (KESTOVA_TRACE=1: standard
#                                error) of a start of the launcher installed
#                                in FOLDER (as Windows names it) names each
#                                logging module of the package's BIN folder
#                                (the DLLs of its subfolder) loaded from that
#                                subfolder of FOLDER, KestovaLog.dll with the
#                                version VERSION; otherwise it says what is
#                                missing and returns 1
#                                where ARCH's Wine cannot run, says that WHAT
#                                was not done and exits with the skip status
#                                CTest is told of (77)

kl_wine_loader() {
    local override default
    case "$1" in
        win32) override=${KESTOVA_WINE32-} default=/usr/lib/wine/wine ;;
        win64) override=${KESTOVA_WINE64-} default=/usr/lib/wine/wine64 ;;
        *) echo "wine-setup: no Wine for $1" >&2; return 2 ;;
    esac
    if [ -n "$override" ]; then
        echo "$override"
    elif [ -x "$default" ]; then
        echo "$default"
    else
        command -v wine || echo wine
    fi
}

kl_wine_can_run() {
    "$(kl_wine_loader "$1")" --version >/dev/null 2>&1 </dev/null
}

kl_wine_environment() {
    export WINEPREFIX=$1 WINEARCH=$2
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    export HOME=${3:-$1-home}
    mkdir -p "$HOME"
}

kl_wine_end() {
    [ -d "$1" ] || return 0
    WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$1 wineserver -w >/dev/null 2>&1 || true
}

kl_expect_start() {
    local status=$1 how=$2 expected=$3 report got=0 said
    shift 3
    report=$(mktemp "${TMPDIR:-/tmp}/kestova-report.XXXXXX")
    KESTOVA_APPRUN_OUTPUT=$report timeout 120 "$@" </dev/null || got=$?
    said=$(tr -d '\r' <"$report")
    rm -f "$report"
    case "$how" in
        --is) [ "$said" = "$expected" ] ;;
        --holds) [[ "$said" == *"$expected"* ]] ;;
    esac || { echo "Run got ${said:-nothing}, not ${how#--} $expected (exit status $got)" >&2; return 1; }
    [ "$got" -eq "$status" ] || { echo "exit status $got, not $status (Run got $said)" >&2; return 1; }
}

kl_expect_log_modules() {
    local trace=$1 folder=$2 bin=$3 version=$4 dll name sub line missing=0
    for dll in "$bin"/*/*.dll; do
        [ -f "$dll" ] || { echo "no logging module in a subfolder of $bin" >&2; return 1; }
        name=${dll##*/} sub=${dll%/*} sub=${sub##*/}
        line="$name: $folder\\$sub\\$name, "
        if [ "$name" = KestovaLog.dll ]; then line+="version $version"; fi
        grep -qF -- "$line" "$trace" || {
            echo "the trace has no line \"$line...\"" >&2
            missing=1
        }
    done
    [ "$missing" -eq 0 ] || { echo "the trace was:" >&2; tr -d '\r' <"$trace" >&2; return 1; }
}

kl_skip_without_wine() {
    if ! kl_wine_can_run "$1"; then
        echo "SKIPPED: Wine for $1 ($(kl_wine_loader "$1")) does not start here: $2"
        exit 77
    fi
}
