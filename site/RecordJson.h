#pragma once
// A scene's record as JSON and back, every field kept, so that pages and reports made from a
// record read back are byte for byte those of the record itself.

#include "JsonStream.h"
#include "Records.h"
#include "RunLog.h"

namespace telvorin {

// The text or number, or null when there is none.
Json orNull(const std::optional<std::string>& text);
Json orNull(const std::optional<std::uint64_t>& number);

Json recordJson(const SceneRecord& record);
// Throws nlohmann's exceptions where json is no record.
SceneRecord recordOf(const ReadJson& json);

Json findingJson(const Finding& finding);
// Throws where json is no finding of a known kind.
Finding findingOf(const ReadJson& json);

// The "findingLines" member of a scene's object in a state or shard report; none in one written
// before they were kept. Throws nlohmann's exceptions where it holds no such lines.
LinesAtOffsets findingLinesIn(const ReadJson& scene);

Json messageJson(const RunMessage& message);
// Throws nlohmann's exceptions where json is no message.
RunMessage messageOf(const ReadJson& json);

}  // namespace telvorin
