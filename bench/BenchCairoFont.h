// The reference side of the text benchmarks: a Cairo scaled font made straight from a fontconfig
// match, with the options the drawing layer uses (grey antialiasing, slight hinting, hinted
// metrics), so that only the layer's own work differs between the two sides.
#pragma once

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace bench {

// Takes the match (freed here) and gives a font of em pixels; the caller destroys it.
inline cairo_scaled_font_t* RawScaledFont(FcPattern* match, double em) {
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, em, em);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  return font;
}

}  // namespace bench
