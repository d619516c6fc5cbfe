#pragma once
// The strings one file keeps (string values, reference paths), made UTF-8 from the file's
// code page. A file that declares its code page ("//Codeset: X" in a .ma header) has them
// converted as they are read; one that declares none (older .ma files, every .mb file) is
// decided once its read ends, over all of them: kept as they are when all are valid UTF-8,
// read as code page 1252 otherwise. Only strings outside ASCII are looked at again.

#include "CodePages.h"
#include "FileReport.h"
#include "HostScene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host::files {

class FileText {
public:
    FileText(Scene& scene, FileReport& report, OpenState& state);

    // The code page the file declares at offset; one the converter does not know is a
    // warning, and the file is then read as one that declares none.
    void declare(const std::string& codePage, std::uint64_t offset);

    // Sets a string attribute of node to value, read at offset; false, with the open failed,
    // when the scene would keep more than its budget.
    bool setString(std::size_t node, Attribute& attribute, const std::string& value, std::uint64_t offset);
    // A reference path as the scene keeps it: converted now when the file declares its code
    // page, as written otherwise.
    std::string referencePath(const std::string& written, std::uint64_t offset);
    // The scene's last reference, read at offset, came from this file.
    void referenceRecorded(std::uint64_t offset);

    // The end of the file: an undeclared file's strings are decided.
    void finish();

private:
    // A string outside ASCII of a file that declares no code page, to be decided at the end.
    struct Pending {
        std::size_t node;       // kNoNode for a reference
        std::size_t index;      // attribute of the node, or reference of the scene
        std::uint64_t offset;
    };
    std::string& textOf(const Pending& pending);
    std::string converted(CodePage& codePage, const std::string& name, const std::string& bytes, std::uint64_t offset);

    Scene& scene_;
    FileReport& report_;
    OpenState& state_;
    std::unique_ptr<CodePage> declared_;
    std::string declaredName_;
    std::vector<Pending> pending_;
    bool warnedInvalid_ = false;
};

}  // namespace host::files
