#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

#include <string>

namespace telvorin {

// The "telvorin" command: reads its flags, then documents every named scene file.
class SceneDocCommand : public MPxCommand {
public:
    ~SceneDocCommand() override;
    MStatus execute(const MArgList& arguments) override;

private:
    MStatus run(const MArgList& arguments);
};

}  // namespace telvorin
