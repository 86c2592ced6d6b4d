# Texture upload on a driver without GL_EXT_bgra and GL_SGIS_generate_mipmap.
lumora_hidden_extension_test(texture_hidden_bgra_mipmap "GlTexture.Hidden*" "-GL_EXT_bgra -GL_SGIS_generate_mipmap")
