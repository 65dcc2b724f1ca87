#!/usr/bin/env bash
# The main job: prepares the machine (scripts/setup.sh), builds the Windows and the Linux product and puts
# them into out/: the VST3 bundle Tessivar.vst3 (the Windows module with sndfile.dll beside it, the Linux
# module, and its moduleinfo.json), the Windows CLAP plug-in (out/CLAP/Tessivar.clap with sndfile.dll
# beside it), a zip of both, the installer, and for Linux the CLAP module and the tessivar-host program
# (out/linux/Tessivar.clap, out/linux/tessivar-host), and tessivar-host for Windows (out/tessivar-host.exe).
# shellcheck source=lib/fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/fail.sh"
export LANG=C.UTF-8
# shellcheck source=lib/builds.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/builds.sh"
out=$(tessivar_absolute "${TESSIVAR_OUT:-$tessivar_root/out}")

sndfile_dll=$("$tessivar_root/scripts/setup.sh")
tessivar_configure win "$sndfile_dll"
tessivar_build win product
tessivar_configure linux
tessivar_build linux product
rm -rf "$out"
cmake --install "$tessivar_builds/win" --component product --prefix "$out" >/dev/null
cmake --install "$tessivar_builds/linux" --component product --prefix "$out" >/dev/null

module_dir=$out/Tessivar.vst3/Contents/x86_64-win
linux_module=$out/Tessivar.vst3/Contents/x86_64-linux/Tessivar.so
linux_clap=$out/linux/Tessivar.clap
for file in "$module_dir/Tessivar.vst3" "$module_dir/sndfile.dll" "$out/Tessivar.vst3/Contents/Resources/moduleinfo.json" \
    "$out/CLAP/Tessivar.clap" "$out/CLAP/sndfile.dll" \
    "$out"/Tessivar-*-win64.zip "$out"/Tessivar-*-win64-setup.exe "$out/tessivar-host.exe" \
    "$linux_module" "$out/linux/Tessivar.clap" "$out/linux/tessivar-host"; do
    [ -f "$file" ] || tessivar_die "the build made no $file"
done
"$tessivar_root/scripts/check-imports.sh" "$module_dir/Tessivar.vst3" "$module_dir/sndfile.dll" "$out/CLAP/Tessivar.clap" \
    "$out/tessivar-host.exe"
"$tessivar_root/scripts/check-needed.sh" "$linux_module" "$out/linux/Tessivar.clap" >/dev/null

# --- Render demo -------------------------------------------------------------------------------------
# The bundled MIDI pattern through the bundle out/Tessivar.vst3 with test sounds made here: out/demo/*.wav.
"$tessivar_root/demo/render-demo.sh" "$out" "$out/demo" "$tessivar_builds/win/wineprefix"
# The same through the Linux module natively, and through the CLAP module of either system: every bus bit
# for bit as the Windows VST3 module played it.
renders=$(mktemp -d)
trap 'rm -rf "$renders"' EXIT
slots=()
for slot in $(seq 0 11); do
    slots+=(--slot "$slot=$out/demo/sounds/slot-$(printf %02d "$slot").wav")
done
"$out/linux/tessivar-host" render "$out/Tessivar.vst3" "$out/demo/pattern.mid" "$renders/linux" "${slots[@]}" --quiet \
    >/dev/null
"$out/linux/tessivar-host" render "$linux_clap" "$out/demo/pattern.mid" "$renders/linux-clap" "${slots[@]}" --quiet \
    >/dev/null
"$tessivar_root/scripts/render" "$out/demo/pattern.mid" "$renders/windows-clap" "${slots[@]}" --clap --product "$out" \
    --prefix "$tessivar_builds/win/wineprefix" >/dev/null 2>&1 || tessivar_die "the Windows CLAP module did not render the demo"
for render in "linux:the Linux module" "linux-clap:the Linux CLAP module" "windows-clap:the Windows CLAP module"; do
    for bus in $(seq 0 11); do
        cmp -s "$renders/${render%%:*}/Output-$bus.wav" "$out/demo/Output-$bus.wav" ||
            tessivar_die "${render#*:} renders bus $bus of the demo otherwise than the Windows VST3 module"
    done
done
echo "build: the Linux module and the CLAP modules render the demo as the Windows one, bit for bit"
# ------------------------------------------------------------------------------------------------------

echo "build: product in $out:"
ls -l "$out"
