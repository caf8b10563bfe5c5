/* A pointer to a tag declared nowhere is a pointer all the same. */
struct st_i {
    struct st_x *BAR;
    char SCR;
};
#define I (*(volatile struct st_i *)0xFFFF8400)
