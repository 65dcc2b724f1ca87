#pragma once
// All that the editor's graphics know of the plug-in: the plug-in base implements it, IGraphics and its
// controls hold it. Parameter values, a gesture (begin, the value changes within it, end), the host's
// context menu, how the editor is made and laid out and the size it had, and the open editor's
// registration, through which the plug-in shows values that change elsewhere.
//
// Threads: everything here is [UI].
#include <functional>
#include <optional>

class IGraphics;

// What the plug-in asks of an open editor.
class IEditorConnection {
  public:
    // A parameter changed elsewhere (host, state restore); show it unless the user is holding the
    // control bound to it.
    virtual void OnParamValueFromDelegate(int paramIdx, double normalizedValue) = 0;

  protected:
    ~IEditorConnection() = default;
};

class IGEditorDelegate {
  public:
    IGEditorDelegate(int editorWidth, int editorHeight)
        : mEditorWidth(editorWidth), mEditorHeight(editorHeight) {}
    IGEditorDelegate(const IGEditorDelegate&) = delete;
    IGEditorDelegate& operator=(const IGEditorDelegate&) = delete;

    // A parameter's normalized value; none when there is no such parameter.
    virtual std::optional<double> GetParamNormalized(int paramIdx) const = 0;
    // A control changed a parameter: store it, tell the host, then both change hooks with kUI.
    virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) = 0;
    virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0; // begin of a gesture
    virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;   // end of a gesture
    // Asks the host for its context menu of a parameter at a point of the editor; false if none.
    virtual bool PromptHostContextMenu(int paramIdx, float x, float y) = 0;

    // The open editor, if any (the editor registers and unregisters itself).
    void SetEditorConnection(IEditorConnection* editor) { mEditor = editor; }
    IEditorConnection* GetEditorConnection() const { return mEditor; }

    // Makes a graphics context for each opening of the editor, and fills it.
    std::function<IGraphics*()> mMakeGraphicsFunc;
    std::function<void(IGraphics*)> mLayoutFunc;

    // Last editor size and scale, kept across openings of the editor.
    int mEditorWidth;
    int mEditorHeight;
    float mEditorScale = 1.0f;

  protected:
    ~IGEditorDelegate() = default;

  private:
    IEditorConnection* mEditor = nullptr;
};
