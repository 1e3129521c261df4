#pragma once
// The rules of the job parameter form, toolkit-free: the "ID Vendita"
// pattern, the two soil classes derived from the plasticity index and the
// methylene-blue value, and the computed resin rows of an article.

#include <cstdint>

#include "core/wstring.h"

// Four digits, '_', six digits (the pattern of "0000_000000").
bool is_valid_id_vendita(const WString& text) noexcept;

// The entry of plasticity_grades for a plasticity index: 1 below 5, 2
// below 15, 3 below 40, 4 from 40; 0 for a negative or undefined index.
uint64_t plasticity_grade_index(double ip) noexcept;
// The entry of gtr_soil_categories for a blue value: 1 below 0.1, 2 below
// 1.5, 3 below 2.5, 4 below 6, 5 below 8, 6 from 8; 0 for a negative or
// undefined value.
uint64_t soil_category_index(double blue) noexcept;

// The four computed rows of one article, each rounded to one decimal.
struct ArticleResinRows {
  double total_kg;      // "Kg Totali Iniettati"
  double kg_per_m;      // "Kg/ m effettivi" (0 when the final extension is 0)
  double zone_kg;       // "Kg Totali Iniettati - Zona max cedimento"
  double zone_kg_per_m; // "Kg/ m effettivi - Zona max cedimento" (0 when that extension is 0)
};
ArticleResinRows article_resin_rows(double total_kg, double zone_kg, double final_extension,
                                    double max_subsidence_extension) noexcept;
