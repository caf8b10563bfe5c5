/* A bit field across the high and low halves of a 32-bit register. */
struct st_cr {
    union {
        unsigned long LONG;
        struct {
            unsigned short H;
            unsigned short L;
        } WORD;
        struct {
            unsigned long TOP :4;
            unsigned long     :8;
            unsigned long MID :8;
            unsigned long     :8;
            unsigned long LOW :4;
        } BIT;
    } CR;
};
#define CRB (*(volatile struct st_cr *)0xFFFFA000)
