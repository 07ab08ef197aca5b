// Reading the items of a request's direct object as the handlers read them:
// an item that is missing or of another kind is 0, false or no text; a path
// list that is missing is empty. Nothing here fails.
#pragma once

#include "platform/events/Descriptor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ocrrunner {

std::int32_t intItem(const suite::events::Descriptor* list, std::size_t index);
bool boolItem(const suite::events::Descriptor* list, std::size_t index);
std::string textItem(const suite::events::Descriptor* list, std::size_t index);
// The items of a nested list, each read as text (empty when it is none), in
// their places: the users check each with isUsablePath.
std::vector<std::string> pathListItem(const suite::events::Descriptor* list, std::size_t index);
// An absolute path (logged when it is not).
bool isUsablePath(const std::string& path);

}  // namespace ocrrunner
