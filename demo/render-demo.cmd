@echo off
rem Renders the demo pattern through the installed plug-in with the host program: one WAV file per
rem output bus (Output-0.wav for slot C .. Output-11.wav for slot B).
rem Usage: render-demo.cmd [output-folder]   (default: "Tessivar demo" in your Documents folder)
setlocal
set "here=%~dp0"
set "out=%~1"
if "%out%"=="" set "out=%USERPROFILE%\Documents\Tessivar demo"
set "plugin=%CommonProgramW6432%\VST3\Tessivar.vst3"
if "%CommonProgramW6432%"=="" set "plugin=%CommonProgramFiles%\VST3\Tessivar.vst3"
"%here%..\tessivar-host.exe" render "%plugin%" "%here%pattern.mid" "%out%" ^
 --slot "0=%here%sounds\slot-00.wav" --slot "1=%here%sounds\slot-01.wav" --slot "2=%here%sounds\slot-02.wav" ^
 --slot "3=%here%sounds\slot-03.wav" --slot "4=%here%sounds\slot-04.wav" --slot "5=%here%sounds\slot-05.wav" ^
 --slot "6=%here%sounds\slot-06.wav" --slot "7=%here%sounds\slot-07.wav" --slot "8=%here%sounds\slot-08.wav" ^
 --slot "9=%here%sounds\slot-09.wav" --slot "10=%here%sounds\slot-10.wav" --slot "11=%here%sounds\slot-11.wav"
if errorlevel 1 exit /b 1
echo The demo is in "%out%".
