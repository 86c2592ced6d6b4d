# Test runs with OpenGL extensions hidden through MESA_EXTENSION_OVERRIDE (one process each).
# Mesa keeps the extensions every driver has behind one shared switch: hiding any of them
# (GL_ARB_multitexture, the cube-map names, GL_EXT_bgra, ...) hides them all, so an "old
# driver" lacking every one is the only such driver Mesa can stand for. OpenGL 1.3 has
# multitexture, combine and cube maps in its core whatever the list says, so this driver
# reports 1.2.
lumora_hidden_extension_test(hidden_old_driver "*HiddenOldDriver*"
  "-GL_ARB_multitexture -GL_ARB_texture_env_combine -GL_ARB_texture_cube_map -GL_EXT_texture_cube_map -GL_EXT_bgra"
  1.2)

# The same names hidden from the list of a driver that keeps its own version (4.5 on
# llvmpipe): multitexture, combine and cube maps come from the version.
lumora_hidden_extension_test(hidden_core_only "*HiddenCoreOnly*"
  "-GL_ARB_multitexture -GL_ARB_texture_env_combine -GL_ARB_texture_cube_map -GL_EXT_texture_cube_map -GL_EXT_bgra")

# Texture upload on a driver without GL_EXT_bgra and GL_SGIS_generate_mipmap.
lumora_hidden_extension_test(texture_hidden_bgra_mipmap "GlTexture.Hidden*" "-GL_EXT_bgra -GL_SGIS_generate_mipmap")

# An OpenGL 1.1 driver: what 1.2 made core (edge clamping, separate specular colour) is there
# only by its extensions, and those are hidden too.
lumora_hidden_extension_test(hidden_opengl_1_1 "*HiddenOpenGl11*"
  "-GL_ARB_multitexture -GL_ARB_texture_env_combine -GL_ARB_texture_cube_map -GL_EXT_texture_cube_map -GL_EXT_bgra -GL_SGIS_texture_edge_clamp -GL_EXT_texture_edge_clamp -GL_EXT_separate_specular_color"
  1.1)
