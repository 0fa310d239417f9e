/*
 * Builds the application's environment from the shared settings, the system clock and the system
 * prompt, with default scheme, port and timeout.
 */
#include "ai/ServiceEnvironment.h"

#include "ai/AssistantInstructions.h"
#include "platform/Clock.h"
#include "shared/SettingsStore.h"

ServiceEnvironment ServiceEnvironment::standard()
{
    ServiceEnvironment environment;
    environment.settings = &SettingsStore::shared();
    environment.clock = &Clock::system();
    environment.instructions = [] { return buildSystemPrompt(); };
    return environment;
}
