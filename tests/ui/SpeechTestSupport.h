#pragma once

#include "tools/catalogue/Catalogue.h"
#include "ui/main/WinMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

// What the reading-aloud tests share.

// The main window started in the working folder and made the active window, so that its
// shortcuts take keys; null when it cannot start.
inline std::unique_ptr<TMainForm> startActiveWindow()
{
    auto window = std::make_unique<TMainForm>();
    if (!window->FormCreate())
        return nullptr;
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// The recordings of tests/fixtures/voice copied to folder/voice.
inline bool copyVoiceFixtures(const QString &folder)
{
    const QDir fixtures(qEnvironmentVariable("QUORVEL_FIXTURES") + QStringLiteral("/voice"));
    if (!QDir(folder).mkpath(QStringLiteral("voice")))
        return false;
    for (const QString &file : fixtures.entryList(QDir::Files)) {
        if (!QFile::copy(fixtures.filePath(file), folder + QStringLiteral("/voice/") + file))
            return false;
    }
    return true;
}

// The small catalogue of the reading-aloud tests: idioms with tone-marked readings, and idioms of
// the user's own with toneless pinyin only.
inline qcat::Catalogue speechCatalogue()
{
    qcat::Catalogue catalogue;
    catalogue.categories = {{1, 0, QStringLiteral("数目"), 1, QStringLiteral("数目类")},
                            {2, 0, QStringLiteral("自拟"), 2, QStringLiteral("自拟类")}};
    const auto idiom = [](int id, const char *name, const char *pinyin, const char *reading) {
        qcat::CatalogueIdiom row;
        row.itemId = id;
        row.typeId = reading ? 1 : 2;
        row.itemName = QString::fromUtf8(name);
        row.itemPY = QString::fromUtf8(pinyin);
        row.userDefine = reading == nullptr;
        row.description = QStringLiteral("解释");
        row.example = QStringLiteral("例句");
        if (reading)
            row.reading = QString::fromUtf8(reading);
        return row;
    };
    catalogue.idioms = {
        idiom(1, "一心一意", "yi xin yi yi", "yī xīn yī yì"),
        idiom(2, "欣欣向荣", "xin xin xiang rong", "xīn xīn xiàng róng"),
        idiom(3, "与人为善", "yu ren wei shan", "yǔ rén wéi shàn"),
        idiom(4, "一心向善", "yi xin xiang shan", nullptr),
        idiom(5, "心旷神怡", "xin kuang shen yi", nullptr),
    };
    catalogue.nextId = 6;
    return catalogue;
}
