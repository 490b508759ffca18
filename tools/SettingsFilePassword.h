#pragma once

#include <QByteArray>
#include <optional>

namespace qcat {

// The DatabasePassword entry of section [SYSTEM] in vestri.ini, read and written on the file's
// bytes with the private-profile rules: section and key names match without regard to case,
// every other line stays byte for byte, new lines end in CR LF.
class SettingsFilePassword
{
public:
    static constexpr char Section[] = "SYSTEM";
    static constexpr char Key[] = "DatabasePassword";

    // The file's bytes with the entry set to password (the first such entry replaced, or one
    // added at the top of the section, or the section added at the end).
    [[nodiscard]] static QByteArray withPassword(const QByteArray &ini, const QByteArray &password);

    // The value of the first entry, trimmed of blanks, or nothing when the file has none.
    [[nodiscard]] static std::optional<QByteArray> read(const QByteArray &ini);
};

} // namespace qcat
