# The program's layers, lowest first: the folders under src/ each holds and the layers it builds
# on. A file may include its own layer's folders and those of every layer below it that its layer
# builds on, directly or through another; nothing else. Read by CMakeLists.txt, which makes a
# library of each layer linking only those below it, and by cmake/CheckLayers.cmake, which checks
# every include against it and that no two folders include each other, even through others.
set(RPS_LAYERS engine cues diskcache look input sound render window game runner program)

# The engine: objects, components, scenes, the frame, files and preferences.
set(RPS_LAYER_engine_FOLDERS platform)
set(RPS_LAYER_engine_USES)
# The game's sound cues, named once for the sound backend and the game alike.
set(RPS_LAYER_cues_FOLDERS cues)
set(RPS_LAYER_cues_USES)
# The general disk cache that the sound and the renderer keep what they make in.
set(RPS_LAYER_diskcache_FOLDERS diskcache)
set(RPS_LAYER_diskcache_USES engine)
# What the renderer, the input and the game share: the layout of buttons and the looks of things
# drawn, such as the advertisement overlay and the result screen's effects.
set(RPS_LAYER_look_FOLDERS look)
set(RPS_LAYER_look_USES engine)
# The backends, which know no game folder: what the game needs of them is handed in by the wiring.
set(RPS_LAYER_input_FOLDERS input)
set(RPS_LAYER_input_USES look engine)
set(RPS_LAYER_sound_FOLDERS sound)
set(RPS_LAYER_sound_USES cues diskcache engine)
set(RPS_LAYER_render_FOLDERS render)
set(RPS_LAYER_render_USES look diskcache engine)
# The window and its frame loop.
set(RPS_LAYER_window_FOLDERS window)
set(RPS_LAYER_window_USES input sound render)
# The game: its screens, rules, services and content, all of which run headless.
set(RPS_LAYER_game_FOLDERS ads animation audio computer content frontend match online rules
    screens stats)
set(RPS_LAYER_game_USES cues look engine)
# The script runner, the state dump and autoplay.
set(RPS_LAYER_runner_FOLDERS runner)
set(RPS_LAYER_runner_USES game input)
# The entries and the wiring of the game to the backends.
set(RPS_LAYER_program_FOLDERS program)
set(RPS_LAYER_program_USES runner window)
