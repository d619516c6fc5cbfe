/*
 * Holds the one table that decides which node types are counted and under which Tally. It is built
 * at the first call and not changed afterwards, so references to it and pointers to its rows stay
 * valid until the program ends.
 */
#include "Survey.h"

namespace telvorin {

const std::vector<TypeCodeRule>& typeCodeRules() {
    using namespace typecodes;
    static const std::vector<TypeCodeRule> rules{
        {kMesh, "mesh", Tally::Meshes},
        {kNurbsSurface, "nurbsSurface", Tally::Surfaces},
        {kAmbientLight, "ambientLight", Tally::Lights},
        {kDirectionalLight, "directionalLight", Tally::Lights},
        {kPointLight, "pointLight", Tally::Lights},
        {kSpotLight, "spotLight", Tally::Lights},
        {kAreaLight, "areaLight", Tally::Lights},
        {kVolumeLight, "volumeLight", Tally::Lights},
        {kLambert, "lambert", Tally::Materials},
        {kBlinn, "blinn", Tally::Materials},
        {kPhong, "phong", Tally::Materials},
        {kPhongE, "phongE", Tally::Materials},
        {kFileTexture, "file", Tally::Textures},
    };
    return rules;
}

}  // namespace telvorin
