// What a start asks of the running instance. Handing it over between two processes is tested end
// to end (tests/e2e/single_instance).
#include "app/SingleInstance.h"

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, TheCommandLineNamesTheRequest)
{
    using Request = SingleInstance::Request;
    const std::pair<QStringList, Request> cases[] = {
        {{"quillmothai"}, Request::start},
        {{"quillmothai", "--settings"}, Request::settings},
        {{"quillmothai", "--pause-resume"}, Request::pauseResume},
        {{"quillmothai", "--about"}, Request::about},
        {{"quillmothai", "--quit"}, Request::quit},
        {{"quillmothai", "--unknown"}, Request::start},
    };
    for (const auto& [arguments, request] : cases)
        EXPECT_EQ(SingleInstance::requestFrom(arguments), request) << arguments.join(u' ').toStdString();
}

} // namespace
