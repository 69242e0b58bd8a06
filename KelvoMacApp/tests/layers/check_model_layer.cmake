# Fails when the app's model layer (foundation/, model/) includes anything of
# Qt beyond Core and QCoro's core: the model must stay usable without widgets.
#   cmake -DROOT=<KelvoMacApp folder> -P check_model_layer.cmake
file(GLOB_RECURSE sources ${ROOT}/foundation/*.h ${ROOT}/foundation/*.cpp ${ROOT}/model/*.h ${ROOT}/model/*.cpp)
set(bad "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^#include [<\"](Qt(Widgets|Gui)|QWidget|QApplication|QGuiApplication|QPainter|QColor|QFont|KelvoMacApp/(shell|pages|theme|app)/)")
  if(lines)
    list(APPEND bad "${source}: ${lines}")
  endif()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "The model layer includes widgets, Gui or the views:\n${bad}")
endif()
