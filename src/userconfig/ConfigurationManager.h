#pragma once

#include "userconfig/UserConfiguration.h"

#include <QString>

// The user's configuration of action lists and the name of the file it is kept in. Nothing makes one
// yet: where the file lies, and when it is read and written, are still to be decided.
class ConfigurationManager {
public:
    ConfigurationManager(QString configurationFileName, UserConfiguration userConfiguration)
        : m_configurationFileName(std::move(configurationFileName))
        , m_userConfiguration(std::move(userConfiguration))
    {
    }

    const QString& configurationFileName() const { return m_configurationFileName; }
    const UserConfiguration& userConfiguration() const { return m_userConfiguration; }
    void setUserConfiguration(UserConfiguration configuration) { m_userConfiguration = std::move(configuration); }

private:
    QString m_configurationFileName;
    UserConfiguration m_userConfiguration;
};
