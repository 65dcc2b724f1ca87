#!/usr/bin/env bash
# The main job: prepares the machine (scripts/setup.sh), builds the Windows product and puts it into
# out/: the VST3 bundle Tessivar.vst3 (the module with sndfile.dll beside it, and its moduleinfo.json),
# a zip of the bundle, the installer, and the tessivar-host program.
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

module_dir=$out/Tessivar.vst3/Contents/x86_64-win
for file in "$module_dir/Tessivar.vst3" "$module_dir/sndfile.dll" "$out/Tessivar.vst3/Contents/Resources/moduleinfo.json" \
    "$out"/Tessivar-*-win64.zip "$out"/Tessivar-*-win64-setup.exe "$out/tessivar-host.exe"; do
    [ -f "$file" ] || tessivar_die "the build made no $file"
done
"$tessivar_root/scripts/check-imports.sh" "$module_dir/Tessivar.vst3" "$module_dir/sndfile.dll" "$out/tessivar-host.exe"

# --- Render demo -------------------------------------------------------------------------------------
# The bundled MIDI pattern through the bundle out/Tessivar.vst3 with test sounds made here: out/demo/*.wav.
"$tessivar_root/demo/render-demo.sh" "$out" "$out/demo" "$tessivar_builds/win/wineprefix"
# ------------------------------------------------------------------------------------------------------

echo "build: product in $out:"
ls -l "$out"
