#pragma once
#include <string>

namespace engine {

struct ArabicOptions {
    bool keepHarakat = true;    // keep the diacritic marks (fatha, kasra, shadda, ...)
    bool easternDigits = true;  // write 0-9 as Eastern Arabic digits U+0660..U+0669
};

// Prepares text for a renderer that neither joins letters nor reorders right-to-left runs: letters
// become their contextual presentation forms (lam-alef as one ligature) and every line comes out in
// visual order, so drawing the code points left to right reads correctly. Latin words and numbers
// inside an Arabic line keep their reading order. Lines ('\n') are handled one by one; text without
// strong letters is laid out right to left.
std::string ShapeArabic(const std::string& utf8, ArabicOptions options = {});

// True for the Arabic combining marks that ShapeArabic drops when harakat are not kept.
bool IsHaraka(char32_t c);

}  // namespace engine
