/*
 * Runs one event procedure of a loaded window under logging, and calls afterHandlerError only when
 * the procedure failed and the window is still loaded.
 */
#include "ui/FormHandler.h"

#include "foundation/LoggedCall.h"

bool HandledForm::handle(const char* procedure, const std::function<void()>& body)
{
    if (!isLoaded())
        return false;
    if (RunLogged(name(), procedure, body))
        return true;
    if (isLoaded())
        afterHandlerError();
    return false;
}
