#pragma once
// Two drag-driven presentation pieces of the screens between levels: a globe that turns from stop to stop
// with a bounce at either end, and a carousel of pages that swipes one point at a time, opens the panel of
// a tapped object and starts on the page of the city's newest level.
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/core/renderer.h"
#include "platform/input/camera.h"
#include "platform/input/physics.h"
#include "platform/tween/ease.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

class GlobeRotation : public Behaviour {
    TM_OBJECT(GlobeRotation, Behaviour)
    GlobeRotation() { SetWantsUpdate(false); }

    Vector3 startpoint;
    bool begin = false;
    bool canrotate = false;
    Vector3 secondPoint;
    int count = 0;
    std::vector<int> z_points;  // stop angles in degrees, in order

    static constexpr float kThreshold = 1;  // world units of drag that turn the globe
    static constexpr float kBounce = 5;     // degrees past an end stop

    void Start() override;
    void OnMouseDown() override { BeginDrag(); }
    void OnMouseDrag() override { Drag(); }

    void BeginDrag();
    // One drag step at the pointer's world position.
    void Drag();
    void canRotate();
    void RotateBack();
    void oldDrag();

    static void Describe(TypeBuilder<GlobeRotation>& t);

  private:
    static Vector3 PointerWorld(float z);
    void RotateTo(float angle, float seconds, engine::EaseType ease);
};

// The store scene's level list, as far as the carousel reads it.
class CityOfScene {
  public:
    virtual ~CityOfScene() = default;
    virtual int CityId() const = 0;  // 0 for "City1"
};

class SelectionHandlerForNew : public Behaviour {
    TM_OBJECT(SelectionHandlerForNew, Behaviour)

    std::vector<Ref<GameObject>> Resturents;  // tappable, each with a collider
    std::vector<Ref<GameObject>> Panals;      // one per tappable object
    Ref<GameObject> trans_layer;
    Ref<GameObject> ClickBlocker;
    Ref<GameObject> MainPanal;  // the panels' holder, with a position tween
    Ref<engine::Camera> camera;
    Ref<GameObject> RotatingObject;
    std::vector<int> RotatingPoints;  // local x of points 0 to 4
    int Currentpoint = 0;
    float startPosition = 0;
    float EndPosition = 0;
    float difference = 0;
    bool swipeHogya = true;
    Ref<GameObject> BGLayer;
    std::vector<Ref<engine::Renderer>> TextLabels;
    Ref<Behaviour> levelManager;  // a CityOfScene; the current city when none is set
    Ref<GameObject> CurrentLevelPostion;
    Ref<AudioSource> SwipSound;
    Ref<GameObject> Store;
    bool CanSwipe = true;
    int z = 0;
    float MoveSpeed = 0;
    float speed = 5;
    engine::RaycastHit hit;
    Ref<engine::RectTransform> contentPanel;
    Ref<engine::ScrollRect> Scroll;

    static constexpr float kSwipe = 5;  // pixels
    static constexpr int kLevelsPerPage = 8;
    static constexpr int kLastPoint = 4;

    void Start() override { GotoPage(); }
    void Update() override;

    void GotoPage();
    void TweenRotateOnY(int Direction);
    void ObejctClick();
    void Swipe(int Direction);
    void SwipeToPage(int pagenumber, int direction);
    void Swifehogaya() { swipeHogya = true; }
    void Can_Swipe(bool on) { CanSwipe = on; }
    void FirestTimePlay();
    void scale();
    void OpenPanal(GameObject* g);
    void ClosePanal(GameObject* g);
    void Close();
    void close_Levels_parent();
    void SnapTo(engine::RectTransform* target);

    // The page (0 to 4) that holds level N of a city, or -1 past the last page.
    static int PageOf(int levels);

    static void Describe(TypeBuilder<SelectionHandlerForNew>& t);
};
