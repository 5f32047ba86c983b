/* Remplace la liste des modules de FreeType : la police du jeu est une TrueType à hinting, rendue lissée
 * par SDL_ttf ; les autres formats et rendus ne servent pas et alourdiraient echecs.wasm. */
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
FT_USE_MODULE(FT_Renderer_Class, ft_raster1_renderer_class)
/* EOF */
