#include "Survey.h"

namespace telvorin {

const std::vector<TypeCodeRule>& typeCodeRules() {
    // The host's codes for these node types; neighbouring codes (298, 300, 301, 358) are
    // other light and material kinds that are not counted.
    static const std::vector<TypeCodeRule> rules{
        {290, Tally::Meshes},                                        // mesh
        {288, Tally::Surfaces},                                      // nurbsSurface
        {296, Tally::Lights}, {297, Tally::Lights}, {299, Tally::Lights},  // ambient, directional, point
        {302, Tally::Lights}, {303, Tally::Lights}, {304, Tally::Lights},  // spot, area, volume
        {357, Tally::Materials}, {359, Tally::Materials},            // lambert, blinn
        {360, Tally::Materials}, {361, Tally::Materials},            // phong, phongE
        {483, Tally::Textures},                                      // file
    };
    return rules;
}

}  // namespace telvorin
