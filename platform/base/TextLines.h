#pragma once

#include <QString>
#include <QStringList>

namespace qbase {

// A block of text as lines: every line break (CR LF, CR or LF) ends a line, an empty line
// before a break included; an empty piece after the last break is dropped. A text without any
// break is one line, even when empty.
[[nodiscard]] QStringList SplitLines(const QString &text);

} // namespace qbase
