/* Arrays for the register maps: arrays of registers (one and two
   dimensions), arrays of aggregates (nested, two dimensions, of unions),
   registers with H/L halves, and blocks of the same tag. */
struct st_slot {
    union {
        unsigned short WORD;
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE;
        struct {
            unsigned char MODE:4;
            unsigned char SEL :4;
            unsigned char CNT :8;
        } BIT;
    } CTRL;
    unsigned char DATA[4];
};
struct st_group {
    struct st_slot SLOT[2];
    unsigned short STAT;
};
struct st_can {
    struct st_group GRP[3];
    unsigned short MC[2][4];
    union {
        unsigned char BYTE;
        struct {
            unsigned char IE :1;
            unsigned char    :6;
            unsigned char ERR:1;
        } BIT;
    } IER[2];
    struct st_slot PAIR[2][2];
    unsigned char wk0[2];
    unsigned long LAFM;
    unsigned char ONE[1];
};
#define CAN0 (*(volatile struct st_can *)0xFFFF1000)
#define CAN1 (*(volatile struct st_can *)0xFFFF1100)
#define SLOT9 (*(volatile struct st_slot *)0xFFFF1200)
