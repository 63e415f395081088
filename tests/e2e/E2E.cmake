# End-to-end cases: the demo game run headless by vsk_e2e, checked by the
# data checker, by PNG goldens of the board at chosen frames, and by how the
# program ends. `tests/e2e/run --rebaseline` records the goldens anew.
add_executable(vsk_e2e ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/E2ERunner.cpp)
target_link_libraries(vsk_e2e PRIVATE vsk_graphics vsk_data)

set(_e2e_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e)
set(_e2e_base $<TARGET_FILE:vsk_e2e> --player $<TARGET_FILE:vsk_rt> --game ${CMAKE_BINARY_DIR}/demo
    --golden ${_e2e_dir}/golden --out ${CMAKE_BINARY_DIR}/e2e)

function(vsk_e2e_case name)
  add_test(NAME e2e_${name} COMMAND ${_e2e_base} --case ${name} ${ARGN})
  set_tests_properties(e2e_${name} PROPERTIES LABELS e2e SKIP_RETURN_CODE 77
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
endfunction()

# The demo's data: every record loads and every named picture, music and
# sound is in the game folder.
vsk_e2e_case(check --mode check)
# The title with its command window, after the logo and the fade.
vsk_e2e_case(title --mode shot --shot 300)
# The cursor moves to Continue.
vsk_e2e_case(cursor --mode shot --shot 330 --input ${_e2e_dir}/input/cursor.txt)
# The title music is heard.
vsk_e2e_case(title_music --mode audio --frames 300 --min-rms 150 --requires title@300.png)
# Quit ends the program on its own, well before the frame limit.
vsk_e2e_case(quit --mode quit --frames 900 --requires title@300.png --input ${_e2e_dir}/input/quit.txt)
# A new game opens on the town square (recorded once the field scene shows it).
vsk_e2e_case(newgame --mode shot --shot 480 --input ${_e2e_dir}/input/newgame.txt)
# The battle test of the boss troop on Auto: the start page speaks, the
# wraith strikes, at half its HP it calls the hidden slime, the party wins,
# and the program ends by itself with status 0.
vsk_e2e_case(battletest --mode quit --frames 12000 --input ${_e2e_dir}/input/battle_auto.txt
  -- BattleTest x Window 3 0 0 0)
# A troop that does not exist ends the battle test with the troop message.
vsk_e2e_case(battletest_missing --mode quit --frames 600 --status 1 -- BattleTest x Window 99 0 0 0)
# The same battle at named frames: the first battle frame, the start page's
# message, the staff's spark in flight, its animation mid-play on the wraith,
# the hidden member's page, the victory text.
vsk_e2e_case(battle --mode shot --shot 130 --shot 200 --shot 592 --shot 612 --shot 1276 --shot 2200
  --input ${_e2e_dir}/input/battle_auto.txt -- BattleTest x Window 3 0 0 0)
# The traditional layout (the demo written so), the battle test of the bat and
# the slime: Lysa's commands beside the monster list and the status; her
# Flare aimed with the monster list over the skill list; Aren aiming at the
# bat, its name under the list's cursor; Flare's name on the battle line;
# the spark striking the bat; the victory's experience and gold.
vsk_e2e_case(battle_traditional --mode shot --shot 285 --shot 340 --shot 390 --shot 415 --shot 465 --shot 1125
  --game ${CMAKE_BINARY_DIR}/demo_traditional --input ${_e2e_dir}/input/battle_traditional.txt
  -- BattleTest x Window 2 0 0 0)
# The boss met over the sky terrain, which draws its own drifting sky: the
# first battle frame and the start page's message, the clouds moved on.
vsk_e2e_case(battle_sky --mode shot --shot 130 --shot 330 -- BattleTest x Window 3 0 0 10)
# The cold light west of the fields' stair calls the wraith: its message on
# the field, the first battle frame over the meadow, the defeat text, and
# game over, as no defeat of an event battle without a branch is survived.
vsk_e2e_case(boss --mode shot --shot 780 --shot 900 --shot 3700 --shot 3900 --input ${_e2e_dir}/input/boss.txt)
# Running from the shore's encounter: Run chosen, the party gone from the
# battle, the field again where the battle began.
vsk_e2e_case(run --mode shot --shot 2145 --shot 2200 --shot 2300 --input ${_e2e_dir}/input/run.txt)
# Losing to the shade met at random in the Hollow is survived: the defeat
# text, then the town square with the rescue common event's message, then
# the town once it is closed.
vsk_e2e_case(lose --mode shot --shot 1150 --shot 4800 --shot 5000 --shot 5200 --input ${_e2e_dir}/input/lose.txt)
# A walk after New game: stopped by the fountain and by the elder, whom the
# action key starts (his message with his face); a touch event's stairs to
# the fields; an encounter on the way to the shore; the boat boarded, sailed
# one cell, and left. The encounter is a real battle: the party command, the
# victory, and the field again.
vsk_e2e_case(walk --mode shot --shot 462 --shot 502 --shot 598 --shot 1690 --shot 2680 --shot 3200 --shot 3290
  --input ${_e2e_dir}/input/walk.txt)
# The walk's battle and a second one on the shore: its victory raises both
# to level 2 with their messages, and the menu shows the new level and the
# experience the next one needs.
vsk_e2e_case(levelup --mode shot --shot 4576 --shot 4760 --input ${_e2e_dir}/input/levelup.txt)
# The seer's cut-scene: her face, coloured names and a choice; the lantern
# picture over the tinted town in snow; the number input; the guess shown
# back in colour; the teleport into the cottage.
vsk_e2e_case(cutscene --mode shot --shot 600 --shot 740 --shot 850 --shot 960 --shot 1150
  --input ${_e2e_dir}/input/cutscene.txt)
# "Not now.": the seer shows her lantern movie all the same, in a small
# window over the square; then the town again, as it was.
vsk_e2e_case(seer_movie --mode shot --shot 760 --shot 950 --input ${_e2e_dir}/input/seer_movie.txt)
# In the cottage after the cut-scene: the old barrel's spark (a battle
# animation on the map) and its gold, then the
# lodger's inn with its price, the gold window and the choice; the night;
# the morning.
vsk_e2e_case(inn --mode shot --shot 1270 --shot 1328 --shot 1600 --shot 1660 --shot 1800 --input ${_e2e_dir}/input/inn.txt)
# The dice cup on the cottage's stool: the die's face is one cell of a
# picture of six, chosen by the variable the roll set (a show-picture line of
# newer editor versions).
vsk_e2e_case(dice --mode shot --shot 1700 --input ${_e2e_dir}/input/dice.txt)
# Saving at the cottage's diary after the cut-scene: the save screen on slot
# 3, then back on the map; the save holds where the hero stood and what the
# game had counted. On a copy of the demo, which must never carry a save.
vsk_e2e_case(save --mode shot --shot 1430 --shot 1510 --input ${_e2e_dir}/input/save.txt --copy-game
  --dump-save 3 --dump-expect ${_e2e_dir}/expect/save3.txt)
# A second run continues from that save: Continue is offered on the title,
# the load screen opens on slot 3 with the party's faces, and the hero is
# back at the diary.
vsk_e2e_case(continue --mode shot --shot 305 --shot 370 --shot 510 --input ${_e2e_dir}/input/continue.txt
  --copy-game --first-input ${_e2e_dir}/input/save.txt --first-frames 1520)
# Each map through the map viewer.
foreach(_map 1 2 3)
  vsk_e2e_case(map${_map} --mode shot --shot 3 -- --view-map ${_map})
endforeach()
# Real games' text and file names: the demo translated into German (code
# page 1252) and Japanese (932), its pictures, music and character sets
# under translated UTF-8 names. The page is detected, every name is found,
# the title shows its picture and the translated commands and plays its
# music, the town, the new game, the walk and the cut-scene look as the
# original's, and the elder's message and the hero's name show in the
# message window.
foreach(_lang de ja)
  set(_game --game ${CMAKE_BINARY_DIR}/demo_${_lang})
  vsk_e2e_case(check_${_lang} --mode check ${_game})
  vsk_e2e_case(title_${_lang} --mode shot --shot 300 ${_game})
  vsk_e2e_case(map1_${_lang} --mode shot --shot 3 --same-as map1 ${_game} -- --view-map 1)
  vsk_e2e_case(title_music_${_lang} --mode audio --frames 300 --min-rms 150 --requires title@300.png ${_game})
  # The town square with the hero (its character set under its translated
  # name).
  vsk_e2e_case(newgame_${_lang} --mode shot --shot 480 --same-as newgame ${_game}
               --input ${_e2e_dir}/input/newgame.txt)
  # The walk as in the original (its battle fought through), but for the
  # elder's message: in German with its quotation marks and umlauts, in
  # Japanese with kana and kanji.
  vsk_e2e_case(walk_${_lang} --mode shot --shot 462 --shot 502 --shot 3200 --shot 3290 --same-as walk ${_game}
    --input ${_e2e_dir}/input/walk.txt)
  vsk_e2e_case(message_${_lang} --mode shot --shot 598 ${_game} --input ${_e2e_dir}/input/walk.txt)
  # The seer's cut-scene, her every line translated.
  vsk_e2e_case(cutscene_${_lang} --mode shot --shot 740 --shot 850 --shot 960 --shot 1150 ${_game}
    --input ${_e2e_dir}/input/cutscene.txt)
  vsk_e2e_case(heroname_${_lang} --mode shot --shot 600 ${_game} --input ${_e2e_dir}/input/cutscene.txt)
endforeach()
# The Hollow is generated anew on every visit: the same seed, the same caves.
vsk_e2e_case(hollow --mode shot --shot 3 -- --view-map 8 --seed 4)
# Into the Hollow in play: the game builds it around the party's arrival.
vsk_e2e_case(hollow_enter --mode shot --shot 790 --input ${_e2e_dir}/input/hollow.txt)
# Mira's pantry after the cut-scene: the greeting with Buy, Sell and Leave,
# then the goods with 0 G, Aren trotting with the rise arrow over the Iron
# Sword and Lysa greyed, who may not wield it.
vsk_e2e_case(shop --mode shot --shot 1520 --shot 1660 --input ${_e2e_dir}/input/shop.txt)
# The guest book: name entry with Aren's face and name, then Cancel and "ic"
# give "Aric", and OK goes back to the cottage.
vsk_e2e_case(name --mode shot --shot 1400 --shot 1574 --shot 1690 --input ${_e2e_dir}/input/name.txt)
# The status view's headings and row are the player's own texts, in the
# desktop's language and in any game's code page: German, Japanese in the
# 1252 demo, English under the C locale, and German in the Japanese demo
# (932); the game's own words (its vocabulary, names) stay as written.
foreach(_case "status_de;de_DE.UTF-8;demo" "status_ja;ja_JP.UTF-8;demo" "status_c;C;demo"
              "status_ja_de;de_DE.UTF-8;demo_ja")
  list(GET _case 0 _name)
  list(GET _case 1 _locale)
  list(GET _case 2 _demo)
  vsk_e2e_case(${_name} --mode shot --shot 3260 --game ${CMAKE_BINARY_DIR}/${_demo} --input ${_e2e_dir}/input/equip.txt)
  set_tests_properties(e2e_${_name} PROPERTIES ENVIRONMENT
    "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;LANGUAGE=;LC_ALL=;LC_MESSAGES=;LANG=${_locale}")
endforeach()
# The demo game is the same bytes on every build.
add_test(NAME e2e_demo_deterministic COMMAND ${CMAKE_COMMAND} -DDEMO=$<TARGET_FILE:vsk_demo>
  -DOUT=${CMAKE_BINARY_DIR}/e2e/deterministic -P ${_e2e_dir}/Deterministic.cmake)
set_tests_properties(e2e_demo_deterministic PROPERTIES LABELS e2e)
# The installed player runs the installed demo game with no game named.
find_program(VSK_APPSTREAMCLI appstreamcli)
add_test(NAME e2e_install COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_BINARY_DIR}/e2e/install
  -DGOLDEN=${_e2e_dir}/golden/title@300.png -DAPPSTREAMCLI=${VSK_APPSTREAMCLI} -P ${_e2e_dir}/Install.cmake)
set_tests_properties(e2e_install PROPERTIES LABELS e2e ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
# Without the run-time package: the demo stripped of its system graphics and
# sounds shows its title and command window with the built-in ones.
set(_nortp_game ${CMAKE_BINARY_DIR}/e2e/nortp_game)
add_test(NAME e2e_nortp_game COMMAND ${CMAKE_COMMAND} -DDEMO=${CMAKE_BINARY_DIR}/demo -DOUT=${_nortp_game}
  -P ${_e2e_dir}/NoRtpGame.cmake)
set_tests_properties(e2e_nortp_game PROPERTIES LABELS e2e FIXTURES_SETUP nortp_game)
vsk_e2e_case(nortp_title --mode shot --shot 300 --game ${_nortp_game} -- --no-rtp)
set_tests_properties(e2e_nortp_title PROPERTIES FIXTURES_REQUIRED nortp_game)
# A test play's debug screen: held F9 on the square shows the switches; the
# lantern switch is turned on, the lanterns-lit variable typed as 13 in the
# editor, and back on the square the lamplighter stands by the fountain; F9
# again shows the variables where they were left.
vsk_e2e_case(debug --mode shot --shot 520 --shot 660 --shot 720 --shot 760
  --input ${_e2e_dir}/input/debug.txt -- TestPlay ShowTitle Window)
# F9 in a battle test opens the debug screen over the battle; leaving it goes
# on with the battle's opening message where it was.
vsk_e2e_case(battle_debug --mode shot --shot 170 --shot 230 --input ${_e2e_dir}/input/battle_debug.txt
  -- BattleTest x Window 3 0 0 0)

# Escape on the town square opens the main menu: the commands, both members
# with their faces, and no gold yet.
vsk_e2e_case(main_menu --mode shot --shot 540 --input ${_e2e_dir}/input/menu.txt)
# The elder's gold buys the Iron Sword at Mira's pantry; in the menu Aren's
# weapon slot tries it (attack in the rise colour) and wears it; the Bronze
# Sword sells for 60 G; the guest book renames him; the menu shows Aric and
# 160 G, and his status view his name, his new attack and his sword.
vsk_e2e_case(equip --mode shot --shot 2030 --shot 3140 --shot 3260 --input ${_e2e_dir}/input/equip.txt)
# The party's errands through the menu: three Tonics from Mira's pantry with
# the elder's gold (240 G), the brambles' message, the party scratched in the
# menu, a Tonic raising Aren's HP (2 left), Lysa's Kindle on herself, Lysa
# leading on the map after the order Lysa, Aren, Ok, and the title after the
# end game's Yes.
vsk_e2e_case(menu_party --mode shot --shot 1450 --shot 2030 --shot 2090 --shot 2180 --shot 2380 --shot 2640
  --shot 2860 --input ${_e2e_dir}/input/menu_party.txt)
# A reset leaves nothing behind: F12 in the middle of the elder's message
# (his gold still to come), or the game over of the cold light's battle
# (its last message still to come), then New game plays as a fresh one: the
# title, the town square and the menu with 0 G at a fresh run's frames, later
# by the logo and the game played before.
vsk_e2e_case(reset_f12 --mode shot --shot 750=title@300 --shot 930=newgame@480 --shot 990=main_menu@540
  --input ${_e2e_dir}/input/reset_f12.txt)
vsk_e2e_case(reset_gameover --mode shot --shot 4290=title@300 --shot 4470=newgame@480 --shot 4530=main_menu@540
  --input ${_e2e_dir}/input/reset_gameover.txt)
# Escaping the Hollow from the menu: Lysa's skill list with Homeward under the
# cursor, then the fields at the cave mouth once the map has faded in.
vsk_e2e_case(escape --mode shot --shot 925 --shot 1060 --input ${_e2e_dir}/input/escape.txt)

# The player's settings screen (F1) over the title: the Video, Audio, Input
# and Player pages, the Player page's rows, and the title going on after
# Escape; the same in the built-in window skin of a game without one. Then
# the Input page: the cursor on a pad button, and waiting for a key.
vsk_e2e_case(settings --mode shot --shot 312 --shot 325 --shot 335 --shot 345 --shot 355 --shot 365
  --input ${_e2e_dir}/input/settings.txt)
vsk_e2e_case(settings_nortp --mode shot --shot 312 --shot 335 --shot 355 --same-as settings --game ${_nortp_game}
  --input ${_e2e_dir}/input/settings.txt -- --no-rtp)
set_tests_properties(e2e_settings_nortp PROPERTIES FIXTURES_REQUIRED nortp_game)
vsk_e2e_case(settings_input --mode shot --shot 365 --shot 385 --input ${_e2e_dir}/input/settings_input.txt)
# A key moved onto the decision means the decision on the screen too.
vsk_e2e_case(settings_rebind --mode shot --shot 385 --input ${_e2e_dir}/input/settings_rebind.txt)
# Each page opens on its first row, wherever the last page's cursor was.
vsk_e2e_case(settings_rows --mode shot --shot 455 --shot 470 --input ${_e2e_dir}/input/settings_rows.txt)
# The file says full screen, --window says a window and wins for the run; the
# Video page's switch then goes from the window the display shows to full
# screen (it did nothing, the file agreeing already).
vsk_e2e_case(settings_fullscreen --mode shot --shot 345 --setting Video.FullScreen=1
  --input ${_e2e_dir}/input/settings_fullscreen.txt -- --window)
# The screen's texts are the player's own: English under the C locale above,
# Japanese here (in the Japanese demo, code page 932).
vsk_e2e_case(settings_ja --mode shot --shot 312 --shot 365 --game ${CMAKE_BINARY_DIR}/demo_ja
  --input ${_e2e_dir}/input/settings_input.txt)
foreach(_case "settings;C" "settings_nortp;C" "settings_input;C" "settings_rebind;C" "settings_rows;C"
              "settings_fullscreen;C" "settings_ja;ja_JP.UTF-8")
  list(GET _case 0 _name)
  list(GET _case 1 _locale)
  set_tests_properties(e2e_${_name} PROPERTIES ENVIRONMENT
    "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;LANGUAGE=;LC_ALL=;LC_MESSAGES=;LANG=${_locale}")
endforeach()
# The game does not see the settings screen: the walk with it opened and
# closed for ten frames on the square meets everything ten frames later,
# its random encounter too.
vsk_e2e_case(walk_settings --mode shot --shot 1700=walk@1690 --shot 2570=walk@2560 --shot 3090=walk@3080
  --shot 3180=walk@3170 --input ${_e2e_dir}/input/walk_settings.txt)
# A key bound on the settings screen in one run starts the new game in the
# next (the settings file between them).
vsk_e2e_case(bind_next_run --mode shot --shot 480 --same-as newgame --input ${_e2e_dir}/input/bind_use.txt
  --first-input ${_e2e_dir}/input/bind_first.txt --first-frames 400)
vsk_e2e_case(bind_keeps_keys --mode shot --shot 480 --same-as newgame --input ${_e2e_dir}/input/bind_keep_z.txt
  --first-input ${_e2e_dir}/input/bind_first.txt --first-frames 400)
# The player's volumes on top of the game's: the title music at 50, the
# cursor sound at 50 (music silenced), each about 6 dB below 100.
vsk_e2e_case(music_volume --mode volume --volume MusicVolume --frames 300)
vsk_e2e_case(sound_volume --mode volume --volume SoundVolume --frames 900 --setting Audio.MusicVolume=0
  --input ${_e2e_dir}/input/cursor_sounds.txt)
# The screenshot key writes what --screenshot writes at the same frame.
vsk_e2e_case(screenshot_key --mode keyshot --shot 400 --input ${_e2e_dir}/input/keyshot.txt)
# A run-time package folder named on the command line that is not there ends
# the run at once with its own message, not at the first picture.
vsk_e2e_case(rtp_missing --mode quit --frames 60 --status 1 -- --rtp ${CMAKE_BINARY_DIR}/no-such-package)
# ./play with a mistyped game folder says so before it builds anything,
# rather than taking the path for an editor word and starting the demo.
add_test(NAME play_no_game COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/play ${CMAKE_BINARY_DIR}/no-such-game)
set_tests_properties(play_no_game PROPERTIES LABELS e2e TIMEOUT 30
  PASS_REGULAR_EXPRESSION "play: no game folder \"[^\"]*/no-such-game\"")
