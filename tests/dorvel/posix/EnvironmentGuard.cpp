#include "tests/dorvel/posix/EnvironmentGuard.h"

#include <cstdlib>

CEnvironmentGuard::CEnvironmentGuard(std::string strName, const std::optional<std::string>& value)
    : m_strName(std::move(strName)) {
    if (const char* pszOld = std::getenv(m_strName.c_str())) {
        m_oldValue = pszOld;
    }
    if (value) {
        ::setenv(m_strName.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(m_strName.c_str());
    }
}

CEnvironmentGuard::~CEnvironmentGuard() {
    if (m_oldValue) {
        ::setenv(m_strName.c_str(), m_oldValue->c_str(), 1);
    } else {
        ::unsetenv(m_strName.c_str());
    }
}
