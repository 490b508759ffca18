#pragma once

#include <QString>

// Traditional characters to simplified ones with OpenCC's phrase conversion (its t2s.json
// configuration). The conversion is an extra: when OpenCC or its data cannot be loaded, or a
// conversion fails, the text comes back as it was.
class TTraditionalChinese
{
public:
    // The configuration file's name (looked up in OpenCC's data folder) or path.
    explicit TTraditionalChinese(const QString &config = QStringLiteral("t2s.json"));
    ~TTraditionalChinese();
    TTraditionalChinese(const TTraditionalChinese &) = delete;
    TTraditionalChinese &operator=(const TTraditionalChinese &) = delete;

    [[nodiscard]] bool IsLoaded() const { return m_converter != nullptr; }
    [[nodiscard]] QString ToSimplified(const QString &text) const;

    // The program's one converter, loaded on first use.
    static const TTraditionalChinese &Default();

private:
    void *m_converter = nullptr; // OpenCC's handle; null when it could not be loaded
};
