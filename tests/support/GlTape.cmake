# lumora_link_gl_tape(target): builds support/GlTape.cpp into `target` and has the linker route
# every OpenGL entry point the program's library calls through its wrappers (--wrap=NAME turns
# a call of NAME into __wrap_NAME, and __real_NAME into the driver's NAME). The list is the
# library's: `nm -u` on the program's libraries names them, and after each link those libraries are
# checked against it (CheckGlTapeEntryPoints.cmake), since a GL call missing here would be
# neither recorded nor replayed.
set(LUMORA_GL_TAPE_ENTRY_POINTS
  glBegin glBindTexture glBlendFunc glCallLists glClear glClearColor glClearDepth glColor3f
  glColor4f glCullFace glDeleteLists glDeleteTextures glDepthFunc glDepthMask glDisable glEnable glEnd
  glEndList glFogf glFogfv glFogi glGenLists glGenTextures glGetError glGetFloatv glGetIntegerv glGetString glGetTexLevelParameteriv
  glGetTexParameteriv glHint
  glLightModelfv glLightModeli glLightfv glListBase glLoadIdentity glLoadMatrixf glMaterialfv glMatrixMode
  glMultMatrixf glNewList glNormal3fv glOrtho glPixelStorei glPolygonOffset glPopAttrib glPopMatrix
  glPushAttrib glPushMatrix glReadPixels glScalef glShadeModel glTexCoord2f glTexCoord2fv glTexCoord3fv
  glTexEnvi glTexGeni glTexImage2D glTexParameteri glTexSubImage2D glTranslatef glVertex2i glVertex3fv
  glViewport gluBuild2DMipmaps gluPerspective)

function(lumora_link_gl_tape target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/GlTape.cpp)
  foreach(name ${LUMORA_GL_TAPE_ENTRY_POINTS})
    target_link_options(${target} PRIVATE "LINKER:--wrap=${name}")
  endforeach()
  string(REPLACE ";" " " entry_points "${LUMORA_GL_TAPE_ENTRY_POINTS}")
  # The program's libraries, one a folder, separated by "|" to pass through one argument.
  get_property(layers GLOBAL PROPERTY LUMORA_LAYER_LIBRARIES)
  set(library_files)
  foreach(layer ${layers})
    list(APPEND library_files $<TARGET_FILE:${layer}>)
  endforeach()
  string(JOIN "|" libraries ${library_files})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DLIBRARIES=${libraries}"
            "-DENTRY_POINTS=${entry_points}" -P ${CMAKE_SOURCE_DIR}/tests/support/CheckGlTapeEntryPoints.cmake
    VERBATIM)
endfunction()
