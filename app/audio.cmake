# Sound effects and music, built without Qt so the audio tests can link them
# alone; the shell links them.
set(ZODU_AUDIO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/sounds.cpp ${CMAKE_CURRENT_LIST_DIR}/music.cpp)
add_library(zodu_audio STATIC ${ZODU_AUDIO_SOURCES})
target_include_directories(zodu_audio PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(zodu_audio PUBLIC zodu_host zodu_util PkgConfig::SDL2MIXER)
