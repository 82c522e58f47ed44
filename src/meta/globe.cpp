/*
 * Turns pointer input into moves between fixed stops, for a globe rotated by angle and a row of
 * pages shifted along x. The globe works from mouse events: BeginDrag notes where a press began,
 * Drag measures from there and starts a turn, and delayed calls unlock input again. The carousel
 * polls the mouse in Update; Currentpoint indexes RotatingPoints, and swipeHogya is the latch
 * shared by swipes, taps and panel closing. A tap opens the panel with the same index as the
 * object hit, and Close hides the panels half a second later.
 */
#include "meta/globe.h"

#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/selection_files_controller.h"
#include "data/settings_keys.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "shell/tween_player.h"

TM_REGISTER(GlobeRotation)
TM_REGISTER(SelectionHandlerForNew)

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;

// ---------------------------------------------------------------- GlobeRotation

void GlobeRotation::Describe(TypeBuilder<GlobeRotation>& t) {
    // Drag passes "canRotate" and "RotateBack" to Invoke as strings, so a rename has to reach both
    // places.
    t.field("startpoint", &GlobeRotation::startpoint)
        .field("begin", &GlobeRotation::begin)
        .field("canrotate", &GlobeRotation::canrotate)
        .field("secondPoint", &GlobeRotation::secondPoint)
        .field("count", &GlobeRotation::count)
        .field("z_points", &GlobeRotation::z_points)
        .method("BeginDrag", &GlobeRotation::BeginDrag)
        .method("canRotate", &GlobeRotation::canRotate)
        .method("RotateBack", &GlobeRotation::RotateBack)
        .method("oldDrag", &GlobeRotation::oldDrag);
}

// The globe stays locked unless the stored flag is exactly 1. It is read once, so a later change
// of the setting does not unlock a running globe by itself.
void GlobeRotation::Start() {
    canrotate = Settings::GetInt(Keys::SelectionTutorialDone) == 1;
}

// Takes x and y from the main camera's view of the pointer and z from the caller. Without a main
// camera the result is the zero vector; two such points make a drag of 0, which turns nothing.
Vector3 GlobeRotation::PointerWorld(float z) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    const Vector3 w = cam->ScreenToWorldPoint(engine::Input::mousePosition);
    return {w.x, w.y, z};
}

// The angle is an absolute local z rotation, not a step, so repeated turns add up no error.
void GlobeRotation::RotateTo(float angle, float seconds, EaseType ease) {
    Tweens::RotateTo(gameObject(), {0, 0, angle}, TweenArgs::Over(seconds).Easing(ease).Local());
}

// A press while canrotate is off is ignored whole: the earlier start point stays.
void GlobeRotation::BeginDrag() {
    if (!canrotate) return;
    begin = true;
    startpoint = PointerWorld(transform()->position().z);
}

// Moves one stop once the pointer is more than kThreshold from the press. With z_points 0, 40, 80
// and count 0, a press at x 2.0 and a pointer at 0.8 give moved 1.2, so count becomes 1 and the
// globe turns to 40.
void GlobeRotation::Drag() {
    if (!begin || z_points.empty()) return;
    secondPoint = PointerWorld(transform()->position().z);
    const float moved = startpoint.x - secondPoint.x;  // > 0: to the left
    const int last = static_cast<int>(z_points.size()) - 1;
    if (moved > kThreshold && count < last) {
        // Clearing begin keeps the rest of this drag from turning a second stop; clearing
        // canrotate makes a new press wait.
        begin = canrotate = false;
        ++count;
        RotateTo(static_cast<float>(z_points[static_cast<size_t>(count)]), 1.3f, EaseType::easeOutBack);
        // Input returns after 0.5 s although the turn takes 1.3 s. A drag started in between still
        // steps from the right stop, because count already holds the new one.
        Invoke("canRotate", 0.5f);
    } else if (moved < -kThreshold && count >= 1) {
        --count;
        begin = canrotate = false;
        RotateTo(static_cast<float>(z_points[static_cast<size_t>(count)]), 1.3f, EaseType::easeOutBack);
        Invoke("canRotate", 0.5f);
    } else if (moved < -kThreshold || moved > kThreshold) {
        // At an end: a short turn past the stop, and back.
        const float target = moved < 0 ? static_cast<float>(z_points.front()) - kBounce
                                       : static_cast<float>(z_points.back()) + kBounce;
        // count is left alone so that RotateBack can find the stop again. With a last stop of 80
        // the globe goes to 85, with a first stop of 0 to -5, and the delay equals the length of
        // the outward turn.
        canrotate = false;
        RotateTo(target, 0.5f, EaseType::linear);
        Invoke("RotateBack", 0.5f);
    }
}

void GlobeRotation::canRotate() {
    canrotate = true;
}

// The range check covers an empty list or a count set from outside. Input is unlocked even when it
// fails, and otherwise while the return turn is still running.
void GlobeRotation::RotateBack() {
    if (count >= 0 && count < static_cast<int>(z_points.size()))
        RotateTo(static_cast<float>(z_points[static_cast<size_t>(count)]), 0.5f, EaseType::linear);
    canrotate = true;
}

void GlobeRotation::oldDrag() {
    const Vector3 p = PointerWorld(transform()->position().z);
    Vector3 e = transform()->localEulerAngles;
    if (begin && startpoint.x - p.x > 0.1f) {
        transform()->localEulerAngles = {e.x, e.y, e.x - 1.5f};
    } else if (!begin && p.x - startpoint.x > 0.5f) {
        transform()->localEulerAngles = {e.x, e.y, e.x + 1.5f};
    } else {
        return;
    }
    begin = false;
    startpoint = p;
}

// ---------------------------------------------------------------- SelectionHandlerForNew

void SelectionHandlerForNew::Describe(TypeBuilder<SelectionHandlerForNew>& t) {
    using S = SelectionHandlerForNew;
    t.field("Resturents", &S::Resturents)
        .field("Panals", &S::Panals)
        .field("trans_layer", &S::trans_layer)
        .field("ClickBlocker", &S::ClickBlocker)
        .field("MainPanal", &S::MainPanal)
        .field("camera", &S::camera)
        .field("RotatingObject", &S::RotatingObject)
        .field("RotatingPoints", &S::RotatingPoints)
        .field("Currentpoint", &S::Currentpoint)
        .field("startPosition", &S::startPosition)
        .field("EndPosition", &S::EndPosition)
        .field("difference", &S::difference)
        .field("swipeHogya", &S::swipeHogya)
        .field("BGLayer", &S::BGLayer)
        .field("TextLabels", &S::TextLabels)
        .field("levelManager", &S::levelManager)
        .field("CurrentLevelPostion", &S::CurrentLevelPostion)
        .field("SwipSound", &S::SwipSound)
        .field("Store", &S::Store)
        .field("CanSwipe", &S::CanSwipe)
        .field("z", &S::z)
        .field("MoveSpeed", &S::MoveSpeed)
        .field("speed", &S::speed)
        .field("contentPanel", &S::contentPanel)
        .field("Scroll", &S::Scroll)
        .method("GotoPage", &S::GotoPage)
        .method("TweenRotateOnY", &S::TweenRotateOnY)
        .method("ObejctClick", &S::ObejctClick)
        .method("Swipe", &S::Swipe)
        .method("Swifehogaya", &S::Swifehogaya)
        .method("Can_Swipe", &S::Can_Swipe)
        .method("FirestTimePlay", &S::FirestTimePlay)
        .method("scale", &S::scale)
        .method("OpenPanal", &S::OpenPanal)
        .method("ClosePanal", &S::ClosePanal)
        .method("Close", &S::Close)
        .method("close_Levels_parent", &S::close_Levels_parent);
}

// Levels count from 1, hence the minus one: 8 gives page 0, 9 gives page 1, 40 gives page 4 and 41
// gives -1. Values below 1 fall on page 0.
int SelectionHandlerForNew::PageOf(int levels) {
    if (levels > kLevelsPerPage * (kLastPoint + 1)) return -1;
    return levels < 1 ? 0 : (levels - 1) / kLevelsPerPage;
}

// Places the row at once, without a tween, on the page of the city's levelCount.
void SelectionHandlerForNew::GotoPage() {
    SelectionFilesController* cities = SelectionFilesController::_selectionfilecontroller;
    int id = -1;
    // A CityOfScene in levelManager takes precedence over the world's name. "City4" parses to 4
    // and gives id 3; a name with no number after "City" gives -1, which the check below rejects.
    if (auto* list = dynamic_cast<CityOfScene*>(levelManager.get()))
        id = list->CityId();
    else if (MyConstants::CurrentWorld.rfind("City", 0) == 0)
        id = std::atoi(MyConstants::CurrentWorld.c_str() + 4) - 1;
    if (!cities || id < 0 || id >= static_cast<int>(cities->Gameplays.size()) ||
        !cities->Gameplays[static_cast<size_t>(id)])
        return;
    z = cities->Gameplays[static_cast<size_t>(id)]->levelCount;
    const int page = PageOf(z);
    // PageOf's -1 ends here and leaves the row and Currentpoint as they were, though z has already
    // changed.
    if (page < 0 || page >= static_cast<int>(RotatingPoints.size()) || !RotatingObject) return;
    Transform* row = RotatingObject->transform();
    row->localPosition = {static_cast<float>(RotatingPoints[static_cast<size_t>(page)]), row->localPosition.y,
                          0};
    Currentpoint = page;
}

// Measures the drag from the x of the press, in pixels. A press at 400 dragged to 394 gives 6,
// over kSwipe, and steps forward; dragging right steps back. The cleared latch then stops the same
// drag from stepping again on later frames.
void SelectionHandlerForNew::Update() {
    const float x = engine::Input::mousePosition.x;
    if (engine::Input::GetMouseButtonDown(0)) startPosition = x;
    if (engine::Input::GetMouseButton(0) && CanSwipe && swipeHogya) {
        EndPosition = x;
        MoveSpeed = std::abs(startPosition - EndPosition);
        if (startPosition - EndPosition > kSwipe) {
            TweenRotateOnY(1);
            swipeHogya = false;
        } else if (startPosition - EndPosition < -kSwipe) {
            TweenRotateOnY(-1);
            swipeHogya = false;
        }
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        startPosition = EndPosition = 0;
        // The tap is tested before the latch is set again. After a swipe swipeHogya is still false
        // here, so letting go over an object does not open its panel.
        ObejctClick();
        swipeHogya = true;
    }
}

// Moves Currentpoint by one and stops at 0 and kLastPoint. At an end the index stays, but the
// tween to the current point and the sound still play. Any Direction other than 1 is added as it
// is, so callers should pass 1 or -1.
void SelectionHandlerForNew::TweenRotateOnY(int Direction) {
    if (Direction == 1) {
        if (Currentpoint != kLastPoint) ++Currentpoint;
    } else if (Currentpoint != 0) {
        Currentpoint += Direction;
    }
    if (Currentpoint >= 0 && Currentpoint < static_cast<int>(RotatingPoints.size()) && RotatingObject) {
        TweenArgs a = TweenArgs::Over(0.7f).Easing(EaseType::spring).Local();
        // Only x is tweened, so the zeros given for y and z do not move the row.
        a.axes = engine::Axes::X;
        Tweens::MoveTo(RotatingObject.get(),
                       {static_cast<float>(RotatingPoints[static_cast<size_t>(Currentpoint)]), 0, 0}, a);
    }
    if (SwipSound) SwipSound->Play();
    difference = 0;
}

// Casts a ray up to 100 units from the pointer and looks for the hit object itself in Resturents;
// a hit on a child with its own collider does not match.
void SelectionHandlerForNew::ObejctClick() {
    engine::Camera* cam = camera ? camera.get() : engine::Camera::main();
    if (!cam) return;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(engine::Input::mousePosition), hit, 100)) return;
    if (!swipeHogya || !hit.collider) return;
    for (size_t i = 0; i < Resturents.size(); ++i) {
        if (Resturents[i].get() != hit.collider->gameObject()) continue;
        if (trans_layer) trans_layer->SetActive(true);
        if (MainPanal)
            if (auto* tween = MainPanal->GetComponent<TweenPlayer>()) tween->PlayTween();
        // Panals runs parallel to Resturents. A missing entry still leaves the layer shown and the
        // holder's tween playing.
        if (i < Panals.size() && Panals[i]) Panals[i]->SetActive(true);
        return;
    }
}

// Clearing the latch makes swipes and taps wait until a release, Swifehogaya or scale sets it
// again.
void SelectionHandlerForNew::Swipe(int Direction) {
    TweenRotateOnY(Direction);
    swipeHogya = false;
}

// pagenumber is a number of steps, not a target: from point 1, a call with 2 and 1 ends on point
// 3.
void SelectionHandlerForNew::SwipeToPage(int pagenumber, int direction) {
    for (int i = 0; i < pagenumber; ++i) {
        TweenRotateOnY(direction);
        swipeHogya = false;
    }
}

void SelectionHandlerForNew::FirestTimePlay() {
    // Four steps back already reach point 0 from the last one; further steps leave the index at 0.
    for (int i = 0; i < 5; ++i) TweenRotateOnY(-1);
    Settings::SetInt(Keys::LevelSelectionFirstTime, Settings::GetInt(Keys::LevelSelectionFirstTime) + 1);
}

// Plays the tween on the parent of the current object and reverses it on the others, for at most
// the first four. The current label gets the higher sorting order, -4 against -5.
void SelectionHandlerForNew::scale() {
    for (size_t i = 0; i < 4 && i < Resturents.size(); ++i) {
        if (!Resturents[i]) continue;
        const bool current = static_cast<int>(i) == Currentpoint;
        if (Transform* parent = Resturents[i]->transform()->parent())
            if (auto* tween = parent->gameObject()->GetComponent<TweenPlayer>()) {
                if (current)
                    tween->PlayTween();
                else
                    tween->PlayTweenReverse();
            }
        if (i < TextLabels.size() && TextLabels[i]) TextLabels[i]->sortingOrder = current ? -4 : -5;
    }
    swipeHogya = true;
}

void SelectionHandlerForNew::OpenPanal(GameObject* g) {
    if (g) g->SetActive(true);
}

// Hides the shared holder along with the given panel, even when g is null.
void SelectionHandlerForNew::ClosePanal(GameObject* g) {
    if (g) g->SetActive(false);
    if (MainPanal) MainPanal->SetActive(false);
}

// The panels stay active for half a second so that they remain visible while the holder's tween
// runs back.
void SelectionHandlerForNew::Close() {
    if (MainPanal)
        if (auto* tween = MainPanal->GetComponent<TweenPlayer>()) tween->PlayTweenReverse();
    Invoke("close_Levels_parent", 0.5f);
}

// Hides every panel, since the one that was opened is not remembered. The latch is left off, so
// the next release is not taken as a tap but sets it again.
void SelectionHandlerForNew::close_Levels_parent() {
    for (const Ref<GameObject>& p : Panals)
        if (p) p->SetActive(false);
    if (trans_layer) trans_layer->SetActive(false);
    swipeHogya = false;
}

// Both positions are brought into the scroll view's local space, and their difference becomes the
// content's anchored position. Content at y 0 with a target at y -300 gives 300, which lifts the
// content by that much.
void SelectionHandlerForNew::SnapTo(engine::RectTransform* target) {
    if (!target || !contentPanel || !Scroll) return;
    Transform* view = Scroll->transform();
    const Vector3 content = view->InverseTransformPoint(contentPanel->position());
    const Vector3 at = view->InverseTransformPoint(target->position());
    contentPanel->SetAnchoredPosition({content.x - at.x, content.y - at.y});
}
