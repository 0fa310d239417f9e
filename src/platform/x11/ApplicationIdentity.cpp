/*
 * Picks one identity for a window's application by trying its facts in a fixed order of
 * precedence, with our own process first.
 */
#include "platform/x11/ApplicationIdentity.h"

#include "base/BuildInfo.h"
#include "platform/x11/DesktopFileIndex.h"

QString applicationIdentity(const WindowFacts& facts, const DesktopFileIndex& desktopFiles)
{
    if (facts.ownProcess)
        return BuildInfo::applicationId();
    if (!facts.flatpakId.isEmpty())
        return facts.flatpakId;
    if (!facts.gtkApplicationId.isEmpty())
        return facts.gtkApplicationId;
    // Class lookups come before name lookups, and the WM_CLASS class before the instance. The
    // first non-empty id wins. When all four are empty, the raw class is returned, or the instance
    // if the class is empty.
    for (const QString& found :
         {desktopFiles.idForWindowClass(facts.windowClass), desktopFiles.idForWindowClass(facts.windowInstance),
          desktopFiles.idNamed(facts.windowClass), desktopFiles.idNamed(facts.windowInstance)}) {
        if (!found.isEmpty())
            return found;
    }
    return facts.windowClass.isEmpty() ? facts.windowInstance : facts.windowClass;
}
