#!/bin/bash
# Key check in a real X terminal, by hand (not run by CTest).
#
# Starts a private Xvfb, runs the editor in xterm (or urxvt) on a scratch
# file, presses keys through the X server as a keyboard would (xdotool over
# XTEST, so the terminal does its own key encoding), saves with F2 after each
# case and compares the saved bytes. At the end Alt+X quits and the terminal's
# line discipline is read back to see that it was restored.
#
#   apt-get install -y xvfb xterm xdotool imagemagick xsel   (rxvt-unicode for urxvt)
#   tests/xterm/check_keys.sh [xterm|urxvt] [path/to/wyn] [display number]
#
# urxvt cannot tell Ctrl+M from Enter or Ctrl+I from Tab (it sends 0D and 09
# for both and knows no extended key modes), so those two cases are expected
# to give Enter and Tab there; they are reported as "known" instead of "FAIL".
#
# To see the bytes a terminal sends for a key, run a byte logger in it, e.g.
#   xterm -e sh -c 'stty raw -echo; od -An -tx1'
# (the editor switches on Alt-sends-Esc, bracketed paste and modifyOtherKeys
# level 2 in xterm first; send "\e[?1036h\e[?2004h\e[>4;2m" to see those forms).
set -u

TERMINAL=${1:-xterm}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BIN=${2:-$ROOT/build-xterm/wyn}
DISPLAY_NUMBER=${3:-77}
export DISPLAY=:$DISPLAY_NUMBER

case "$BIN" in /*) ;; *) BIN=$(pwd)/$BIN ;; esac
[ -x "$BIN" ] || { echo "no editor binary at $BIN"; exit 2; }
for tool in Xvfb xdotool import convert "$TERMINAL"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool"; exit 2; }
done

WORK=$(mktemp -d)
XVFB_PID=""
TERM_PID=""
cleanup() {
    [ -n "$TERM_PID" ] && kill "$TERM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Polls a command until it succeeds or about `tries` tenths of a second pass.
wait_for() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

Xvfb ":$DISPLAY_NUMBER" -screen 0 1024x768x24 >/dev/null 2>&1 &
XVFB_PID=$!
wait_for 50 xdpyinfo >/dev/null 2>&1 || wait_for 50 xdotool getmouselocation >/dev/null 2>&1 ||
    { echo "Xvfb did not start on $DISPLAY"; exit 2; }

FILE=$WORK/a.txt
AFTER=$WORK/after.txt
run="cd '$WORK' && '$BIN' a.txt; stty -a > '$AFTER'; sleep 600"
if [ "$TERMINAL" = urxvt ]; then
    # No paste confirmation: pasted newlines would otherwise stop for a question.
    urxvt -pe -confirm-paste -geometry 80x25+0+0 -title wyn-keys -e sh -c "$run" >/dev/null 2>&1 &
else
    xterm -geometry 80x25+0+0 -title wyn-keys -e sh -c "$run" >/dev/null 2>&1 &
fi
TERM_PID=$!

WINDOW=""
find_window() { WINDOW=$(xdotool search --name '^wyn-keys$' 2>/dev/null | head -1); [ -n "$WINDOW" ]; }
wait_for 100 find_window || { echo "the terminal window did not appear"; exit 2; }
xdotool windowfocus "$WINDOW" 2>/dev/null

# The editor has the terminal once its blue text area is drawn (it discards
# keys typed before that).
screen_is_blue() {
    local rgb
    rgb=$(import -window root -crop 1x1+200+100 txt:- 2>/dev/null | tail -1 | grep -o '([0-9, ]*' | tr -d '( ')
    local r g b
    IFS=, read -r r g b _ <<<"$rgb"
    [ -n "$b" ] && [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -gt 150 ]
}
wait_for 100 screen_is_blue || { echo "the editor did not draw its screen"; exit 2; }

# Keys go one by one with a typist's pause: a key right behind a lone Esc
# would otherwise join it as Alt+key.
k() { xdotool key --delay 80 "$@" 2>/dev/null; }
t() { xdotool type --delay 40 "$1" 2>/dev/null; }
saved() { od -An -tx1 -v "$FILE" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
clear_text() { k ctrl+Prior F5 ctrl+Next shift+F6; }

failures=0
# expect NAME BYTES [known]: saves and compares; every text ends in the 1A byte.
expect() {
    local want="$2 1a"
    want=${want# }
    k F2
    saved_is() { [ "$(saved)" = "$want" ]; }
    if wait_for 30 saved_is; then
        echo "ok    $1"
    elif [ "${3:-}" = known ]; then
        echo "known $1: got [$(saved)] (the terminal sends the same bytes as another key)"
    else
        echo "FAIL  $1: got [$(saved)] want [$want]"
        failures=$((failures + 1))
    fi
    clear_text
}

urxvt_known=""
[ "$TERMINAL" = urxvt ] && urxvt_known=known

t "one two three"; k Home alt+w;           expect "Alt+w deletes a word"          "74 77 6f 20 74 68 72 65 65"
t "one two"; k Home alt+W;                 expect "Alt+W (with Shift)"            "74 77 6f"
t "one"; k Return; t "two"; k alt+y;       expect "Alt+y deletes a line"          "6f 6e 65 0d 0a"
t "one"; k Return; t "two"; k Up alt+Y;    expect "Alt+Y (with Shift)"            "74 77 6f"
k alt+d 1 Return a b alt+d alt+1 alt+1;    expect "Alt+D records, Alt+1 plays"    "61 62 61 62 61 62"
k alt+D 1 0 Return c alt+D alt+0;          expect "Alt+D, Alt+0 plays macro 10"   "63 63"
k a ctrl+Return b;                         expect "Ctrl+Enter breaks the line"    "61 0d 0a 62"
k a ctrl+m b;                              expect "Ctrl+M types CR"               "61 0d 62" $urxvt_known
k a ctrl+j b;                              expect "Ctrl+J types LF"               "61 0a 62"
k a KP_Enter b;                            expect "keypad Enter breaks the line"  "61 0d 0a 62"
k a b BackSpace c;                         expect "Backspace deletes"             "61 63"
k a ctrl+h b;                              expect "Ctrl+H types 08"               "61 08 62"
k a ctrl+i b;                              expect "Ctrl+I types 09"               "61 09 62" $urxvt_known
k ctrl+2;                                  expect "Ctrl+2 types NUL"              "00"
t "aaa bbb"; k Return Tab x;               expect "Tab aligns under the word"     "61 61 61 20 62 62 62 0d 0a 20 20 20 20 78"
t "aaa bbb"; k Return Tab Tab shift+Tab x; expect "Shift+Tab goes back"           "61 61 61 20 62 62 62 0d 0a 78 20 20 20 20"
t "ab cd"; k ctrl+Left 1 ctrl+Left 2 ctrl+Right 3;   expect "Ctrl+Left / Ctrl+Right" "61 62 20 32 31 63 64 33"
t "ab"; k Return; t "cd"; k ctrl+Prior 1 ctrl+Next 2; expect "Ctrl+PgUp / Ctrl+PgDn" "31 61 62 0d 0a 63 64 32"
t "ab"; k Return; t "cd"; k ctrl+Home 1 ctrl+End 2;   expect "Ctrl+Home / Ctrl+End"  "31 61 62 0d 0a 32 63 64"
t "abc"; k Home 1 End 2 Left Left 3 Right 4;          expect "Home End Left Right"   "31 61 62 33 63 34 32"
t "ab"; k Return; t "cd"; k Up 1 Down 2 Prior 3 Next 4; expect "Up Down PgUp PgDn"   "61 62 31 33 0d 0a 63 64 32 34"
t "abc"; k Home Delete Insert x Insert y;  expect "Del; Ins toggles overwrite"    "78 79 63"
k eacute udiaeresis;                       expect "e acute, u umlaut as code page 437" "82 81"
t "abc"; k Home F5 End F7 F8;              expect "F5 F7 F8 copy and paste"       "61 62 63 61 62 63"
t "abc"; k Home F5 Right F6 End F8;        expect "F6 cuts, F8 pastes"            "62 63 61"
t "abc"; k Home F5 Right shift+F5 shift+F6 Escape; expect "Shift+F5 erases the mark" "61 62 63"
k F4 Escape x;                             expect "Esc leaves the Find prompt"    "78"
if command -v xsel >/dev/null; then
    # xsel offers UTF-8 only when the X server already knows the UTF8_STRING
    # atom; on a new server xterm would get Latin-1 text (o umlaut as "A tilde,
    # pilcrow"). A root property of that type makes the atom known.
    xprop -root -f WYN_KEYS_CHECK 8u -set WYN_KEYS_CHECK x 2>/dev/null
    xprop -root -remove WYN_KEYS_CHECK 2>/dev/null
    printf 'hello\nw\xc3\xb6rld' | LC_ALL=C.UTF-8 xsel -p -i
    selection_held() { [ "$(LC_ALL=C.UTF-8 xsel -p -o | od -An -tx1 | tr -d ' \n')" = 68656c6c6f0a77c3b6726c64 ]; }
    wait_for 30 selection_held
    k shift+Insert;                        expect "bracketed paste (Shift+Insert)" "68 65 6c 6c 6f 0d 0a 77 94 72 6c 64"
fi

# The keys that open screens or prompts are checked by eye: F1 help, F3 load,
# Shift+F1 setup, Shift+F10 menu and so on (take `import -window root shot.png`).

k F2 alt+x
after_written() { [ -s "$AFTER" ]; }
if wait_for 50 after_written && grep -qw icanon "$AFTER" && grep -qw echo "$AFTER" &&
    ! grep -qw -- -icanon "$AFTER" && ! grep -qw -- -echo "$AFTER"; then
    echo "ok    Alt+X leaves the terminal in its own mode (icanon echo)"
else
    echo "FAIL  Alt+X: terminal not restored or editor still running"
    failures=$((failures + 1))
fi

echo "$failures failure(s) in $TERMINAL"
[ "$failures" -eq 0 ]
