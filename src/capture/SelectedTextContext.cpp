#include "capture/SelectedTextContext.h"

#include "capture/SelectionCapture.h"

const SelectedTextContext& SelectedTextContext::defaultValue()
{
    static const SelectedTextContext value;
    return value;
}

QFuture<std::optional<SelectedTextContext>> SelectedTextContext::capture(std::optional<bool> selectedTextHint,
                                                                       SelectionTrigger trigger)
{
    return SelectionCapture::shared().capture(selectedTextHint, trigger);
}

QString SelectedTextContext::frontmostBundleIdentifier()
{
    return SelectionCapture::shared().frontmostBundleIdentifier();
}
