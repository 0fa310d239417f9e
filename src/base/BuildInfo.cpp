#include "base/BuildInfo.h"

#include "BuildInfoValues.h"

namespace BuildInfo {
QString shortVersion()
{
    return QStringLiteral(QUILLMOTH_VERSION);
}
QString buildNumber()
{
    return QStringLiteral(QUILLMOTH_BUILD_NUMBER);
}
QString analyticsProjectKey()
{
    return QStringLiteral(QUILLMOTH_ANALYTICS_KEY);
}
QString analyticsEndpoint()
{
    return QStringLiteral(QUILLMOTH_ANALYTICS_ENDPOINT);
}
QString openAiKey()
{
    return QStringLiteral(QUILLMOTH_OPENAI_KEY);
}
QString appAlternativeName()
{
    return QStringLiteral(QUILLMOTH_APP_ALTERNATIVE_NAME);
}
QString applicationId()
{
    return QStringLiteral("quillmothai");
}
} // namespace BuildInfo
