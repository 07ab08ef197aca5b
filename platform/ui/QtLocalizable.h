// The program's texts as Qt strings. Views call this rather than tr(): the
// suite's texts come from its Localizable.strings, and inside a QObject class
// an unqualified tr() is Qt's own translation, which shows the key itself.
#pragma once

#include <QString>

#include <string_view>

namespace suite::ui {

// The current program's text for `key` (the key itself when it has none).
QString qtLocalized(std::string_view key);
// The text of `key` in `program`'s table.
QString qtLocalized(std::string_view key, std::string_view program);

}  // namespace suite::ui
