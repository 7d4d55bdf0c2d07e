/*
 * Runs work and turns a bad_alloc or length_error into an error message and false; other
 * exceptions pass on.
 */
#include "app/MemoryGuard.h"

#include "platform/Platform.h"
#include "platform/Texts.h"

#include <new>
#include <stdexcept>

bool RunGuarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    ShowMessage(Tr("OutOfMemory"), Tr(5002), MsgIcon::Error, MsgButtons::Ok);
    return false;
}
