/*
 * Lists node types with the attribute that holds a file's path and a word for that kind of file;
 * the table is built on the first call and lives until the program ends.
 */
#include "Survey.h"

namespace telvorin {

const std::vector<DependencyRule>& dependencyRules() {
    static const std::vector<DependencyRule> rules{
        {"file", "fileTextureName", "texture"},
        {"imagePlane", "imageName", "image plane"},
        {"audio", "filename", "audio"},
        {"gpuCache", "cacheFileName", "cache"},
        {"AlembicNode", "abc_File", "cache"},
        {"aiImage", "filename", "texture"},
        {"aiStandIn", "dso", "stand-in"},
        {"aiVolume", "filename", "volume"},
        {"mayaUsdProxyShape", "filePath", "USD stage"},
        {"PxrTexture", "filename", "texture"},
    };
    return rules;
}

}  // namespace telvorin
