#pragma once

#include <optional>
#include <string>

// Sets (or, with no value, removes) an environment variable for the life of the object.
class CEnvironmentGuard {
public:
    CEnvironmentGuard(std::string strName, const std::optional<std::string>& value);
    ~CEnvironmentGuard();
    CEnvironmentGuard(const CEnvironmentGuard&) = delete;
    CEnvironmentGuard& operator=(const CEnvironmentGuard&) = delete;

private:
    std::string m_strName;
    std::optional<std::string> m_oldValue;
};
