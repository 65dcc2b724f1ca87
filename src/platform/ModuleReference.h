#pragma once
// Windows: keeps the module that holds this code loaded while a modal loop of ours runs on the host's UI
// thread (a file dialog), so that a host that unloads the module meanwhile (its last instance gone) does
// not take the code from under the stack that the loop returns into.
//
// Letting go is the classic trap: a FreeLibrary that drops the last reference, called from code inside
// the module, returns into unmapped code. So the reference is handed to a thread of its own, which waits
// until the UI thread takes messages again (a message sent to one of its windows is answered: the thread
// is back in a message loop, out of the code that took the reference) and then lets go with
// FreeLibraryAndExitThread, which never returns into the module. Where that cannot be seen (the thread
// has no window left, or no answer comes within a minute) the module stays loaded until the process ends.
namespace platform {

class ModuleReference {
  public:
    ModuleReference();  // [UI]
    ~ModuleReference(); // [UI]
    ModuleReference(const ModuleReference&) = delete;
    ModuleReference& operator=(const ModuleReference&) = delete;

  private:
    void* mModule = nullptr;
};

} // namespace platform
