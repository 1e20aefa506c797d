#pragma once
// Frame counters driven by control timers, for any control to mix in: each
// animation has an id (also its timer id on the owner), a period, a number
// of frames and a loop flag. Every tick steps the frame and calls the
// step callback; a run of n frames makes n + 1 steps (frames 0 to n). A loop
// then goes on with frames 1 to n, again and again, with no further start
// callback.
#include <windows.h>

#include <vector>

namespace SkinUI {

class CControlUI;

class IUIAnimation {
public:
    virtual ~IUIAnimation() {}
    virtual bool StartAnimation(int elapse, int totalFrames, int id = 0, bool loop = false) = 0;
    virtual void StopAnimation(int id = 0) = 0;
    virtual bool IsAnimationRunning(int id) const = 0;
    virtual int GetCurrentFrame(int id = 0) const = 0;
    virtual bool SetCurrentFrame(int frame, int id = 0) = 0;
    virtual void OnAnimationStep(int totalFrames, int currentFrame, int id) = 0;
    virtual void OnAnimationStart(int id, bool firstRun) = 0;
    virtual void OnAnimationStop(int id) = 0;
    virtual void OnTimer(int id) = 0;
};

class CUIAnimation : public IUIAnimation {
public:
    // The owner's timers drive the animations; it is not owned.
    explicit CUIAnimation(CControlUI* owner);
    ~CUIAnimation() override;
    CUIAnimation(const CUIAnimation&) = delete;
    CUIAnimation& operator=(const CUIAnimation&) = delete;

    // False when the id runs already, the period or frame count is not
    // positive, there is no owner, or the timer cannot be armed.
    bool StartAnimation(int elapse, int totalFrames, int id = 0, bool loop = false) override;
    // Id 0 stops every animation.
    void StopAnimation(int id = 0) override;
    bool IsAnimationRunning(int id) const override;
    // -1 when the id does not run.
    int GetCurrentFrame(int id = 0) const override;
    // False when the id does not run or the frame is outside 0..total.
    bool SetCurrentFrame(int frame, int id = 0) override;
    void OnAnimationStep(int totalFrames, int currentFrame, int id) override {}
    void OnAnimationStart(int id, bool firstRun) override {}
    void OnAnimationStop(int id) override {}
    // One tick of the animation with this id.
    void OnTimer(int id) override;

private:
    struct TAnimation {
        UINT id;
        int elapse;
        int totalFrames;
        int currentFrame;
        bool loop;
        bool firstRun;
    };
    TAnimation* Find(int id) const;
    void Remove(int id);

    CControlUI* m_pOwner;
    std::vector<TAnimation*> m_animations;
};

} // namespace SkinUI
