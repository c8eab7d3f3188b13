#!/bin/bash
# Three races another account runs against starts of the launcher, to get
# its log line appended to a file of the user's that the account cannot
# open itself; each once got through, and each must hold:
#   1. rollover: the log's own folder is sticky and everyone may write it;
#      at 5 MB the library renames the log and opens the name again,
#      following whatever link another account put there meanwhile (the
#      launcher refuses such a folder for its log).
#   2. a folder another account may write through an ACL entry (the mode's
#      group bits are then the ACL's mask).
#   3. a group-writable folder whose group is another account's primary
#      group (not listed in the group's member list).
# Not part of the suite: it adds an account and a group to the machine for
# the run (and removes them), which no test should do; the suite holds the
# same rules in RaceTest.cpp and FileIdentityTest.cpp.
# Each prints HELD or WRITTEN THROUGH. Run as root (fs.protected_symlinks=0,
# as on the build machines). Usage: demo_write_through_races.sh [BUILD_BIN]
set -u
BIN_DIR=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build/native/bin}
LAUNCHER=$BIN_DIR/KestovaLink
USER_ID=54321 OTHER_ID=65534 GROUP_MATE_ID=54322
[ "$(id -u)" = 0 ] || { echo "needs root"; exit 2; }
[ -x "$LAUNCHER" ] || { echo "no launcher at $LAUNCHER"; exit 2; }

WORK=$(mktemp -d /tmp/demo26.XXXXXX)
chmod 755 "$WORK"
MADE_GROUP= MADE_USER= RACER=
cleanup() {
    [ -n "$RACER" ] && kill "$RACER" 2>/dev/null && wait "$RACER" 2>/dev/null
    rm -rf "$WORK"
    [ -n "$MADE_USER" ] && userdel "$MADE_USER"
    [ -n "$MADE_GROUP" ] && groupdel "$MADE_GROUP"
}
trap cleanup EXIT

# racer MODE TARGET NAME: 'wait' swaps its link in whenever a plain file
# stands at NAME (the folder lets it); 'free' puts one there whenever the
# name is free (a sticky folder keeps it from the user's entries).
cat > "$WORK/racer.c" <<'EOF'
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
int main(int argc, char** argv) {
    char spare[4096];
    struct stat st;
    snprintf(spare, sizeof spare, "%s.r%d", argv[3], (int)getpid());
    symlink(argv[2], spare);
    for (;;) {
        if (strcmp(argv[1], "free") == 0)
            symlink(argv[2], argv[3]);
        else if (lstat(argv[3], &st) == 0 && S_ISREG(st.st_mode) && rename(spare, argv[3]) == 0)
            symlink(argv[2], spare);
    }
}
EOF
gcc -O2 -o "$WORK/racer" "$WORK/racer.c" || exit 2
chmod 755 "$WORK/racer"

as_user() { setpriv --reuid=$USER_ID --regid=$USER_ID --clear-groups "$@"; }
start() { as_user env -i HOME="$1" timeout 20 "$LAUNCHER" --exit=4 >/dev/null 2>&1; }

# A home of the user's with one start done; prints the log's folder.
new_home() {
    local home=$WORK/$1
    mkdir -p "$home/Documents"
    printf 'private notes\n' > "$home/private.txt"
    chmod 600 "$home/private.txt"
    chown -R $USER_ID:$USER_ID "$home"
    start "$home"
    echo "$home/Documents/Kestova/SystemLog/KestovaLink"
}

verdict() { # NAME HOME STARTS
    if [ "$(cat "$2/private.txt")" = "private notes" ]; then
        echo "$1: HELD over $3 starts"
    else
        echo "$1: WRITTEN THROUGH another account's link into $2/private.txt (start $3):"
        sed -n 2p "$2/private.txt"
    fi
}

# 1. Rollover in a sticky folder everyone may write.
LOG=$(new_home rollover)
HOME1=$WORK/rollover
FILE=$(ls "$LOG"/KestovaLink.1.0.0Log_*.txt)
chmod 1777 "$LOG"
head -c 5243000 /dev/zero | tr '\0' a > "$WORK/full.txt"
setpriv --reuid=$OTHER_ID --regid=$OTHER_ID --clear-groups "$WORK/racer" free "$HOME1/private.txt" "$FILE" &
RACER=$!
for n in $(seq 1 50); do
    kill -STOP $RACER
    rm -f "$FILE" "$FILE.1"
    cp "$WORK/full.txt" "$FILE.new" && chown $USER_ID:$USER_ID "$FILE.new" && mv "$FILE.new" "$FILE"
    kill -CONT $RACER
    start "$HOME1"
    [ "$(cat "$HOME1/private.txt")" = "private notes" ] || break
done
kill $RACER; wait $RACER 2>/dev/null; RACER=
verdict "rollover in a sticky folder" "$HOME1" "$n"

# Folders whose group is the user's own, listing nobody.
if ! getent group $USER_ID >/dev/null; then
    groupadd -g $USER_ID demo26g && MADE_GROUP=demo26g
fi

race_in_folder() { # NAME HOME LOG RACER-UID RACER-GID
    local file
    file=$(ls "$3"/KestovaLink.1.0.0Log_*.txt)
    for n in $(seq 1 100); do
        rm -f "$file"
        setpriv --reuid=$4 --regid=$5 --clear-groups "$WORK/racer" wait "$2/private.txt" "$file" &
        RACER=$!
        sleep 0.02
        start "$2"
        kill $RACER; wait $RACER 2>/dev/null; RACER=
        [ "$(cat "$2/private.txt")" = "private notes" ] || break
    done
    rm -f "$3"/*.r*
    verdict "$1" "$2" "$n"
}

# 2. Another account may write the log's folder through an ACL entry.
LOG=$(new_home acl)
python3 - "$LOG" $OTHER_ID <<'EOF'
import os, struct, sys
entry = lambda tag, perm, who=0xffffffff: struct.pack('<HHI', tag, perm, who)
acl = struct.pack('<I', 2) + entry(1, 7) + entry(2, 7, int(sys.argv[2])) + entry(4, 5) + entry(0x10, 7) + entry(0x20, 5)
os.setxattr(sys.argv[1], 'system.posix_acl_access', acl)
EOF
race_in_folder "folder writable through an ACL entry" "$WORK/acl" "$LOG" $OTHER_ID $OTHER_ID

# 3. Group-writable, and the group is another account's primary group.
if ! getent passwd $GROUP_MATE_ID >/dev/null; then
    useradd -u $GROUP_MATE_ID -g $USER_ID -M -N -s /usr/sbin/nologin -d /nonexistent demo26o && MADE_USER=demo26o
fi
LOG=$(new_home primary-group)
chmod 775 "$LOG"
race_in_folder "folder of a group another account has as primary" "$WORK/primary-group" "$LOG" $GROUP_MATE_ID $USER_ID
