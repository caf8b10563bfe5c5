/* A union is as large as its largest member, here its struct view. */
struct st_u {
    union {
        unsigned char BYTE;
        struct {
            unsigned char  X;
            unsigned short Y;
        } PART;
    } U;
    unsigned char NEXT;
};
#define US (*(volatile struct st_u *)0xFFFF9000)
