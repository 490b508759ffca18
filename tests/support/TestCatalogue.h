#pragma once

#include "tools/catalogue/Catalogue.h"

#include <QByteArray>
#include <QString>

// Catalogues for tests. Each call builds vestri.dat and vestri.ini into a directory that the test
// owns (a QTemporaryDir), with a fresh random password, and returns that password. On failure the
// reason (file and line of the fixture) is recorded as a failure of the running test function
// and the empty text is returned, so callers write
//     const QString password = TestCatalogue::build(dir.path(), "basic.tsv");
//     QVERIFY(!password.isEmpty());
// An existing vestri.dat in the directory is replaced.
class TestCatalogue
{
public:
    // From tests/fixtures/<fixtureName> (the folder named by QUORVEL_FIXTURES).
    [[nodiscard]] static QString build(const QString &dir, const QString &fixtureName);
    // From TSV text written by the test itself.
    [[nodiscard]] static QString buildFromTsv(const QString &dir, const QByteArray &tsv);
    // From a catalogue made in code; rows are written as given, unchecked.
    [[nodiscard]] static QString buildFrom(const QString &dir, const qcat::Catalogue &catalogue);

    // idiomCount idioms in the one category 1 "测试" (full name "测试分类"): ItemID i from 1,
    // ItemName "成语0001"..., ItemPY "cheng yu 0001"... (so pinyin order is ID order),
    // Description "第1条 entry 1"..., Example "例句1"..., NextID idiomCount + 1.
    [[nodiscard]] static qcat::Catalogue generated(int idiomCount);

    // The DatabasePassword of dir/vestri.ini, or the empty text when there is none.
    [[nodiscard]] static QString readPassword(const QString &dir);

    [[nodiscard]] static QString fixturePath(const QString &fixtureName);
    [[nodiscard]] static QString dataFilePath(const QString &dir);
    [[nodiscard]] static QString settingsFilePath(const QString &dir);
};
