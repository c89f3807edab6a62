#!/bin/sh
# wine-up.sh PREFIX [--serve]
# Makes the build folder's Wine prefix once (about 700 MB). With --serve, the tests' fixture,
# it also keeps the prefix's wineserver and Wine's own services up for the test run, so that
# each test program starts in a tenth of a second rather than two. Their output goes
# nowhere: a process that outlives a test must not hold ctest's output pipe open.
set -eu
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null
    # Windows on the X server when DISPLAY names one, else on the null driver, which runs
    # them without a screen: the window layer's tests need no X server.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f >/dev/null 2>&1 </dev/null
    wineserver -w
fi
# Wine's own TrueType fonts, Tahoma among them, which the dialog font "MS Shell Dlg" stands
# for as on Windows: this Wine does not look in the folder they are installed in, and
# without them it draws dialogs in a wider font, so that labels sized for Tahoma are cut.
for font in /usr/share/wine/fonts/*.ttf; do
    if [ -f "$font" ]; then
        cp -u "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
done
if [ "${2:-}" = "--serve" ]; then
    wineserver -p >/dev/null 2>&1 </dev/null || true # fails when one is running already
    wine cmd /c exit >/dev/null 2>&1 </dev/null
fi
