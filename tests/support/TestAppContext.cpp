/*
 * Builds a catalogue in the object's own temporary folder, then opens the application context on
 * it, recording whether opening succeeded instead of letting the exception escape.
 */
#include "tests/support/TestAppContext.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "tests/support/TestCatalogue.h"

#include <QObject>

TestAppContext::TestAppContext(const QString &fixtureName) : m_owner(std::make_unique<QObject>())
{
    // With an empty name nothing is written and m_password stays empty, so open() runs on an empty
    // folder.
    if (!fixtureName.isEmpty())
        m_password = TestCatalogue::build(m_dir.path(), fixtureName);
    open();
}

TestAppContext::TestAppContext(const qcat::Catalogue &catalogue)
    : m_owner(std::make_unique<QObject>())
{
    m_password = TestCatalogue::buildFrom(m_dir.path(), catalogue);
    open();
}

TestAppContext::~TestAppContext()
{
    // Released while m_owner still exists, since the owner holds the connection object.
    ReleaseAppContext();
    m_owner.reset();
}

void TestAppContext::OpenAppContext(const QString &dir, QObject *owner)
{
    MakeAppContext(owner);
    AppContext->AppPath = dir;
    AppContext->LoadConfig();
    AppContext->InitConnection();
    AppContext->Connection->Open();
}

void TestAppContext::open()
{
    try {
        OpenAppContext(m_dir.path(), m_owner.get());
        m_open = true;
    } catch (...) {
        m_open = false;
    }
}
