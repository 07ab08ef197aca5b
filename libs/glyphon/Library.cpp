// libglyphon.so is assembled from the engine's static parts (see
// CMakeLists.txt); the exported entry points live in those parts and are
// listed in glyphon.map.
