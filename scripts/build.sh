#!/usr/bin/env bash
# The main job: prepares the machine (scripts/setup.sh), builds the Windows product and puts it into
# out/: Tessivar.vst3, sndfile.dll beside it, and the tessivar-host program.
# shellcheck source=lib/fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/fail.sh"
export LANG=C.UTF-8
# shellcheck source=lib/builds.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/builds.sh"
out=$(tessivar_absolute "${TESSIVAR_OUT:-$tessivar_root/out}")

sndfile_dll=$("$tessivar_root/scripts/setup.sh")
tessivar_configure win "$sndfile_dll"
tessivar_build win product
rm -rf "$out"
cmake --install "$tessivar_builds/win" --component product --prefix "$out" >/dev/null

[ -f "$out/Tessivar.vst3" ] || tessivar_die "the build made no Tessivar.vst3"
for file in "$out"/*.vst3 "$out"/*.dll "$out"/*.exe; do
    [ -e "$file" ] && "$tessivar_root/scripts/check-imports.sh" "$file"
done

# --- Render demo -------------------------------------------------------------------------------------
# The bundled MIDI pattern through out/Tessivar.vst3 with test sounds made here: out/demo/*.wav.
"$tessivar_root/demo/render-demo.sh" "$out" "$out/demo" "$tessivar_builds/win/wineprefix"
# ------------------------------------------------------------------------------------------------------

echo "build: product in $out:"
ls -l "$out"
