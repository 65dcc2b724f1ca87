-- Run by ardour7-lua, in one of two steps of the Ardour export test:
--
--   make <session-folder> <session-name>
--     makes an Ardour session at 48 kHz (120 beats a minute) with Tessivar on a MIDI track and a MIDI region
--     on it that plays note 36 (slot 0) at beat 0.5 and at beat 2.25, i.e. at frames 12000 and 54000.
--     Ardour's Lua cannot make an empty MIDI region, so one is bounced from a second MIDI track without an
--     instrument, which then stays silent.
--   export <session-folder> <session-name> <export-folder> <preset-id>
--     opens the session and exports its range from the master bus, with Ardour's own export, by the export
--     preset of that ID (in Ardour's user configuration), to <export-folder>/export.wav.
--
-- Each step prints "ardour_session.lua: done" once its work is on disk, and then ends without closing the
-- session.
local step, folder, name = arg[1], arg[2], arg[3]

local function fail(message)
    io.stderr:write("ardour_session.lua: " .. message .. "\n")
    os.exit(1)
end

local function make()
    local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
    local stereo = ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2)
    local tessivar = ARDOUR.LuaAPI.new_plugin_info("Tessivar", ARDOUR.PluginType.VST3)
    assert(not tessivar:isnil(), "Ardour does not know Tessivar")
    Session:new_midi_track(midi, stereo, true, tessivar, nil, nil, 1, "Tessivar",
                           ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    Session:new_midi_track(midi, midi, true, ARDOUR.PluginInfo(), nil, nil, 1, "Notes",
                           ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)

    local notes = Session:route_by_name("Notes"):to_track()
    local region = notes:bounce_range(0, 4 * 48000, ARDOUR.InterThreadInfo(), notes:main_outs(), false, "notes")
    assert(not region:isnil(), "no MIDI region")
    region = region:to_midiregion()
    local model = region:midi_source(0):model()
    local command = model:new_note_diff_command("notes")
    -- Beats and ticks (1920 to the beat), channel 1, velocity 100.
    command:add(ARDOUR.LuaAPI.new_noteptr(1, Temporal.Beats(0, 960), Temporal.Beats(1, 0), 36, 100))
    command:add(ARDOUR.LuaAPI.new_noteptr(1, Temporal.Beats(2, 480), Temporal.Beats(1, 0), 36, 100))
    model:apply_command(Session, command)

    local playlist = Session:route_by_name("Tessivar"):to_track():playlist()
    playlist:add_region(region, Temporal.timepos_t(0), 1, false, 0, 0, false)
    Session:save_state("", false, false, false, false, false)
end

local function export(out, preset)
    local export = Session:simple_export()
    assert(export:set_preset(preset), "Ardour does not know the export preset " .. preset)
    assert(export:check_outputs(), "the master bus has no outputs to export")
    export:set_folder(out)
    export:set_name("export")
    assert(export:run_export(), "the export failed")
end

AudioEngine:set_backend("None (Dummy)", "", "")
local opened
if step == "make" then
    opened = create_session(folder, name, 48000)
elseif step == "export" then
    opened = load_session(folder, name)
else
    fail("no step " .. tostring(step))
end
if not opened then fail("no session in " .. folder) end

local ok, err = pcall(step == "make" and make or export, arg[4], arg[5])
if not ok then
    close_session()
    fail(tostring(err))
end
print("ardour_session.lua: done")
io.stdout:flush()
-- Everything is on disk. Ardour's teardown of a session that has exported often crashes (see
-- ardour_export_test.sh), and the test needs nothing from it.
os.exit(0)
