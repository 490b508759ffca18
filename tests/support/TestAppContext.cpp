#include "tests/support/TestAppContext.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "tests/support/TestCatalogue.h"

#include <QObject>

TestAppContext::TestAppContext(const QString &fixtureName) : m_owner(std::make_unique<QObject>())
{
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
    delete AppContext; // clears the global
    m_owner.reset();
}

void TestAppContext::open()
{
    AppContext = new TAppContext(m_owner.get());
    AppContext->AppPath = m_dir.path();
    AppContext->LoadConfig();
    AppContext->InitConnection();
    try {
        AppContext->Connection->Open();
        m_open = true;
    } catch (...) {
        m_open = false;
    }
}
