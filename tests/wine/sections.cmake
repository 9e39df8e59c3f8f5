# The live report's video and BIOS sections and install date against what Wine itself answers.
# The largest mode is the virtual screen that wine-run gives Xvfb (-screen 0 1280x1024x24).
bw_add_wine_test(NAME wine_live_sections SHELL TIMEOUT 300
                 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check-sections $<TARGET_FILE:brindlewox-cli> 1280x1024)
