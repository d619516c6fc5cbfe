/*
 * Turns the command's argument list into a CommandArguments in one pass from left to right, and
 * answers what a run later asks of it: whether a kind of finding is looked for, and whether a
 * finding fails the run. A flag that takes a value consumes the argument after it, which is read
 * by that flag's own form. A malformed value ends the pass at once and leaves the struct partly
 * filled, so the result has to be tested before the struct is used.
 */
#include "CommandArguments.h"

#include <algorithm>

namespace telvorin {

bool readCount(const std::string& text, std::size_t& count) {
    // Eighteen digits always fit in an unsigned long long, so std::stoull cannot throw here. The
    // digit test also keeps out the signs and leading blanks that std::stoull would accept. On
    // failure count is left as it was.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    count = static_cast<std::size_t>(std::stoull(text));
    return true;
}

namespace {

// "K/N" with 1 <= K <= N.
bool readShard(const std::string& value, CommandArguments& read) {
    const std::size_t slash = value.find('/');
    if (slash == std::string::npos) return false;
    // Both numbers go straight into read, so a refused "3/2" still leaves shard 3 and shards 2
    // there. "2/4/8" fails because "4/8" is not all digits.
    return readCount(value.substr(0, slash), read.shard) && readCount(value.substr(slash + 1), read.shards) && read.shard >= 1 &&
           read.shard <= read.shards;
}

// "COUNT:DIGEST".
bool readList(const std::string& value, CommandArguments& read) {
    const std::size_t colon = value.find(':');
    std::size_t count = 0;
    if (colon == std::string::npos || !readCount(value.substr(0, colon), count)) return false;
    read.listScenes = count;
    // Everything after the first colon is the digest, unchecked: "12:ab:c" gives 12 and "ab:c",
    // and "12:" an empty digest.
    read.listDigest = value.substr(colon + 1);
    return true;
}

}  // namespace

bool CommandArguments::checks(FindingKind kind) const {
    return checkedKinds.empty() || std::find(checkedKinds.begin(), checkedKinds.end(), kind) != checkedKinds.end();
}

bool CommandArguments::fails(const Finding& finding) const {
    // Severities are ordered most severe first.
    return checks(finding.kind) && failOn && findingSeverity(finding.kind) <= *failOn && !finding.baselined;
}

bool takesValue(const std::string& flag) {
    for (const char* valued : {"-f", "-od", "-json", "-sarif", "-junit", "-baseline", "-checks", "-failOn", "-shard", "-list", "-settings"}) {
        if (flag == valued) return true;
    }
    return false;
}

bool readArguments(const MArgList& arguments, CommandArguments& read) {
    for (unsigned i = 0; i < arguments.length(); ++i) {
        const std::string argument = arguments.asString(i).asChar();
        if (argument == "-check") read.check = true;
        if (argument == "-merge") read.merge = true;
        if (argument == "-incremental") read.incremental = true;
        if (argument == "-prune") read.prune = true;
        if (!takesValue(argument)) continue;
        // The next argument is the value even when it looks like a flag: "-json -check" sets the
        // report path to "-check" and leaves check false.
        if (++i == arguments.length()) return false;
        const std::string value = arguments.asString(i).asChar();
        if (argument == "-f") {
            read.scenePaths.push_back(value);
        } else if (argument == "-json") {
            read.reportPath = value;
        } else if (argument == "-shard") {
            if (!readShard(value, read)) return false;
        } else if (argument == "-list") {
            if (!readList(value, read)) return false;
        } else if (argument == "-settings") {
            read.settings = value;
        } else if (argument == "-sarif") {
            read.sarifPath = value;
        } else if (argument == "-junit") {
            read.junitPath = value;
        } else if (argument == "-baseline") {
            read.baselinePath = value;
        } else if (argument == "-checks") {
            if (!readCheckedKinds(value, read.checkedKinds)) return false;
        } else if (argument == "-failOn") {
            if (!readFailureLevel(value, read.failOn)) return false;
        } else {
            // Empty means the current directory; anything else is used as a prefix.
            read.hasOutputDirectory = true;
            // Only "-od" is left for this branch. A flag added to takesValue without a branch
            // above would be taken as the output directory.
            read.outputDirectory = value;
            if (!value.empty() && value.back() != '/') read.outputDirectory += '/';
        }
    }
    return true;
}

}  // namespace telvorin
